#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "HeadlessUserInterface.h"
#include "tests/support/SimBench.h"
#include "app/Instance.h"
#include "platform/Clock.h"
#include "ui/TransactionLog.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using app::_::_Instance;
using DeviceInfo = data::_::_DataDeviceInfo;

const char* const NOR_PART = "W25Q16JV";
const std::uint32_t UNPLUGGED_ID = 1100000002;

std::string testImage(std::size_t size) {
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return image;
}

// Splits a CSV text (RFC 4180: quoted fields, doubled quotes, line breaks
// inside quotes) into records of fields.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false, fieldStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            records.back().push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (fieldStarted || !records.back().empty()) records.back().push_back(field);
            field.clear();
            fieldStarted = false;
            records.emplace_back();
            ++i;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Blank lines separate the header blocks; they hold no record.
    std::vector<std::vector<std::string>> filled;
    for (auto& record : records)
        if (!record.empty()) filled.push_back(std::move(record));
    return filled;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        bench.load(FOUR_NOR_BENCH);
        ui = std::make_shared<HeadlessUserInterface>();
        instance = std::make_unique<_Instance>(ui);
    }

    void TearDown() override {
        instance.reset();
        bench.loadDefault();
    }

    // What the adapter chooser and the windowing front end do: find, probe and
    // connect, then apply the selected part's settings to every adapter.
    std::vector<int> connectAndConfigure(const std::string& part) {
        std::shared_ptr<const DeviceInfo[]> found;
        const int count = ui->sigFindAdapters(&found);
        std::vector<DeviceInfo> chosen;
        for (int i = 0; i < count; ++i) {
            DeviceInfo info = found[static_cast<std::size_t>(i)];
            ui->sigProbeAdapter(&info);
            chosen.push_back(info);
        }
        ui->sigConnectAdapters(chosen);
        ui->sigSelectPart(part);
        std::vector<int> adapters;
        for (int i = 0; i < count; ++i) {
            if (!ui->sigIsAdapterConnected(i)) continue;
            try {
                // The front end asks for the target power once an adapter has
                // connected: a Velkin adapter learns from it that the power is on.
                EXPECT_TRUE(ui->sigGetTargetPower(i)) << "adapter " << i;
                EXPECT_TRUE(ui->sigConfigureAdapter(i)) << "adapter " << i;
                EXPECT_GT(ui->sigSetBitrate(ui->sigGetMaxBitrate(), i), 0) << "adapter " << i;
                EXPECT_TRUE(ui->sigCheckTarget(i)) << "adapter " << i;
            } catch (const data::_::_Exception& error) {
                ADD_FAILURE() << "adapter " << i << ": " << error.message;
            }
            adapters.push_back(i);
        }
        return adapters;
    }

    // Polls as the main frame's timer does until the operation completes; the
    // bound is generous so that a slow sanitizer build still gets there.
    bool pollUntilComplete(std::chrono::seconds bound = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!ui->completed()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ui->pollProgress();
            platform::sleepMilliseconds(2);
        }
        return true;
    }

    std::string chipContents(const DeviceInfo& info, std::size_t length) {
        const bool isVelkin = info.typeName.find("Velkin") != std::string::npos;
        const auto bytes =
            (isVelkin ? bench.velkin : bench.tamsel).readChip(info.uniqueId, 0, 0, static_cast<std::uint32_t>(length));
        return std::string(bytes.begin(), bytes.end());
    }

    SimBench& bench = SimBench::shared();
    std::shared_ptr<HeadlessUserInterface> ui;
    std::unique_ptr<_Instance> instance;
};

TEST_F(EndToEnd, ProgramAndVerifyOnEveryAdapterWithOneUnpluggedMidway) {
    const std::vector<int> adapters = connectAndConfigure(NOR_PART);
    ASSERT_EQ(adapters, (std::vector<int>{0, 1, 2, 3}));
    std::vector<DeviceInfo> infos;
    int unplugged = -1;
    for (int a : adapters) {
        infos.push_back(*ui->sigGetAdapterInfo(a));
        if (infos.back().uniqueId == UNPLUGGED_ID) unplugged = a;
    }
    ASSERT_GE(unplugged, 0);

    // The adapter goes 12 calls into the operation (the count starts when the
    // fault is given): its worker loses it in the middle of its first phase,
    // whatever the timing.
    bench.velkin.fault(UNPLUGGED_ID, -1, "unplug-after-calls 12");

    const std::string image = testImage(16 * 1024);
    ui->sigSetDataImage(image);
    ui->prepareProgressTracking(adapters);
    ui->takeEvents();
    ui->sigProgram(adapters, 0, false, true);
    ASSERT_TRUE(pollUntilComplete()) << "the operation did not complete";

    // The summary: three adapters verified, the unplugged one failed in the
    // phase it was in, and nothing else.
    const StateResultMap summary = ui->lastSummary();
    const StatePair verified(PROGRAM_STATE_VERIFY_END, FLASH_STATUS_SUCCESS);
    std::vector<int> expectedVerified;
    for (int a : adapters)
        if (a != unplugged) expectedVerified.push_back(a);
    ASSERT_EQ(summary.count(verified), 1u) << HeadlessUserInterface::formatSummary(summary);
    // Listed in the order their results were decoded, which the timing decides.
    std::vector<int> verifiedAdapters = summary.at(verified);
    std::sort(verifiedAdapters.begin(), verifiedAdapters.end());
    EXPECT_EQ(verifiedAdapters, expectedVerified);
    ASSERT_EQ(summary.size(), 2u) << HeadlessUserInterface::formatSummary(summary);
    const auto failed = std::next(summary.begin(), summary.begin()->first == verified ? 1 : 0);
    EXPECT_EQ(failed->second, std::vector<int>{unplugged});
    EXPECT_EQ(failed->first.status, FLASH_STATUS_FAILED);
    EXPECT_NE(failed->first.state, PROGRAM_STATE_VERIFY_END);

    // The loss was told: an error for that adapter and its removal.
    EXPECT_FALSE(ui->sigIsAdapterConnected(unplugged));
    EXPECT_EQ(ui->events("removed " + std::to_string(unplugged)).size(), 1u);
    EXPECT_FALSE(ui->events("message " + std::to_string(unplugged)).empty());
    EXPECT_EQ(ui->events("complete").size(), 1u);
    for (int a : expectedVerified)
        EXPECT_EQ(ui->events("end " + std::to_string(a)).size(), 3u) << "erase, write and verify of " << a;
    EXPECT_EQ(ui->sigGetRunningCount(), 0);

    // Every adapter that stayed holds the image.
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (static_cast<int>(i) == unplugged) continue;
        EXPECT_EQ(chipContents(infos[i], image.size()), image) << "adapter " << i;
    }

    // The exported log holds every entry, texts unchanged, one record each.
    const auto file = std::filesystem::temp_directory_path() / ("kestrane-e2e-" + std::to_string(::getpid()) + ".csv");
    std::vector<TransactionLogEntry> log = ui->transactionLog();
    TransactionLogEntry quoted;
    quoted.index = static_cast<int>(log.size());
    quoted.time = platform::localTimeNow();
    quoted.text = "Part file \"odd.xml\":\nline 3, \"size\" is missing";
    quoted.severity = SEVERITY_ERROR;
    log.push_back(quoted);
    ui::_::writeTransactionLog(file.string(), log);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    const auto records = parseCsv(text);
    ASSERT_EQ(records.size(), 3u + log.size());
    EXPECT_EQ(records[0], std::vector<std::string>{"Flash Programmer Transaction Log"});
    EXPECT_EQ(records[1].at(0), "Export Time");
    EXPECT_EQ(records[2], (std::vector<std::string>{"Timestamp", "Len", "Data"}));
    for (std::size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(records[3 + i].size(), 3u) << log[i].text;
        EXPECT_EQ(records[3 + i][0], ui::_::formatTimestamp(log[i].time));
        EXPECT_EQ(records[3 + i][1], "");
        EXPECT_EQ(records[3 + i][2], log[i].text);
    }
}

TEST_F(EndToEnd, QuitWhileWorkersRunCancelsAndWaitsBeforeClosingTheAdapters) {
    const std::vector<int> adapters = connectAndConfigure(NOR_PART);
    ASSERT_EQ(adapters.size(), 4u);
    ui->sigSetDataImage(testImage(64 * 1024));
    ui->prepareProgressTracking(adapters);

    int runningAtQuit = -1;
    bool listsCompleteAtQuit = false;
    ui->onQuit = [&] {
        runningAtQuit = ui->sigGetRunningCount();
        std::vector<std::vector<int>> lists;
        ui->sigGetProgress(&lists);
        listsCompleteAtQuit = lists.size() == adapters.size();
        for (const auto& list : lists)
            listsCompleteAtQuit = listsCompleteAtQuit && !list.empty() && list.back() == PROGRAM_STATE_RESULT;
    };
    ui->takeEvents();
    ui->sigProgram(adapters, 0, false, true);
    ui->sigRequestQuit();

    EXPECT_EQ(ui->events("confirmAbort").size(), 1u);
    EXPECT_TRUE(ui->events("confirmQuit").empty()) << "one answer covers the abort and the exit";
    EXPECT_EQ(ui->events("cancelOperations").size(), 1u);
    EXPECT_EQ(ui->events("quit").size(), 1u);
    EXPECT_EQ(runningAtQuit, 0);
    EXPECT_TRUE(listsCompleteAtQuit);

    // The dispatch still sees every worker end.
    ASSERT_TRUE(pollUntilComplete());
}

TEST_F(EndToEnd, DestroyingTheInstanceWhileWorkersRunWaitsForThem) {
    const std::vector<int> adapters = connectAndConfigure(NOR_PART);
    ASSERT_EQ(adapters.size(), 4u);
    ui->sigSetDataImage(testImage(64 * 1024));
    ui->prepareProgressTracking(adapters);
    ui->sigProgram(adapters, 0, false, true);
    EXPECT_GT(ui->sigGetRunningCount(), 0);
    instance.reset();  // must neither hang nor let a worker reach a released model
    SUCCEED();
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
