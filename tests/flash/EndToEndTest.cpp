// Whole operations of the flash model on the stand-in adapters: the real
// device model, both adapter families, time scaled down, faults injected.

#include <algorithm>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/FlashBench.h"
#include "model/flash/SPIFlashAlgorithm.h"
#include "tests/flash/TestParts.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using L = std::vector<int>;
using namespace orvanta::kestrane::gui::model::flash::_;

const char* const FOUR_NOR = orvanta::kestrane::gui::tests::FOUR_NOR_BENCH;

const char* const NOT_CONNECTED =
    "Could not verify a connection to the target device.  Please check that the device is connected and is powered.";
const char* const BUSY = "Target device busy bit is set.  This may be due to a previous operation that was cancelled.";

std::string oneTamsel(const std::string& chipLine, const char* scale = "0.001") {
    return std::string("scale ") + scale + "\nadapter tamsel port=0 serial=2200000001 speed=high\n" + chipLine + "\n";
}

class EndToEndTest : public ::testing::Test {
protected:
    void start(const std::string& bench, const std::string& part, int kHz = 8000) {
        this->bench = std::make_unique<FlashBench>(bench);
        ASSERT_TRUE(this->bench->loadParts(TEST_PARTS));
        ASSERT_TRUE(this->bench->select(part, kHz));
    }

    void expectGrammar(const Lists& lists, const std::vector<int>& adapters) {
        for (int a : adapters) {
            ASSERT_LT(a, static_cast<int>(lists.size()));
            EXPECT_EQ(grammarProblem(lists[a]), "") << "adapter " << a;
        }
    }

    std::unique_ptr<FlashBench> bench;
};

TEST_F(EndToEndTest, ProgramVerifyOnFourAdaptersSurvivesOneUnplugged) {
    start(FOUR_NOR, "T-NOR16M");
    const std::string image = patternImage(64 * 1024);
    const int n = static_cast<int>(image.size());
    bench->flash.setDataImage(image);
    bench->flash.program({0, 1, 2, 3}, 0, false, true);
    ASSERT_TRUE(bench->waitForProgress(1));
    bench->velkin.fault(bench->id(1), -1, "unplug");
    const Lists lists = bench->waitFor({0, 1, 2, 3});
    expectGrammar(lists, {0, 1, 2, 3});

    const L success = {-16, n, n, -15, -4, -14, n, n, -13, -4, -12, n, n, -11, -4, -10};
    for (int a : {0, 2, 3}) {
        EXPECT_EQ(lists[a], success) << "adapter " << a;
        EXPECT_EQ(bench->chipDiffers(a, 0, image), "") << "adapter " << a;
    }
    EXPECT_EQ(lastStatus(lists[1]), FLASH_STATUS_FAILED);
    // The device model reports the lost adapter (how, depends on the call it was lost in).
    EXPECT_TRUE(bench->hasError(1, "ommunication error")) << testing::PrintToString(bench->errors());
    EXPECT_EQ(bench->flash.getRunningCount(), 0);
}

TEST_F(EndToEndTest, CancelDuringProgramEndsEveryAdapterAborted) {
    start(FOUR_NOR, "T-NOR16M");
    const std::string image = patternImage(1024 * 1024);
    bench->flash.setDataImage(image);
    bench->flash.program({0, 2}, 0, true, true);
    ASSERT_TRUE(bench->waitForProgress(2));
    bench->flash.cancelOperations();
    const Lists lists = bench->waitFor({0, 2});
    expectGrammar(lists, {0, 2});
    for (int a : {0, 2}) {
        ASSERT_EQ(lists[a].size(), 6u) << "adapter " << a;  // write phase only: no verify after a cancel
        EXPECT_EQ(lists[a][0], PROGRAM_STATE_WRITE_BEGIN);
        EXPECT_LT(lists[a][2], lists[a][1]);
        EXPECT_EQ(lastStatus(lists[a]), FLASH_STATUS_ABORTED);
    }
}

TEST_F(EndToEndTest, CancelDuringChipErase) {
    start(oneTamsel("chip NOR16M ss=0", "0.02"), "T-NOR16M");
    const int capacity = 2 * 1024 * 1024;
    bench->flash.erase(0, capacity, {0});
    ASSERT_TRUE(bench->waitForProgress(0));
    bench->flash.cancelOperations();
    const Lists lists = bench->waitFor({0});
    expectGrammar(lists, {0});
    ASSERT_EQ(lists[0].size(), 6u);
    EXPECT_EQ(lists[0][0], PROGRAM_STATE_ERASE_BEGIN);
    EXPECT_EQ(lists[0][1], capacity);
    EXPECT_LE(lists[0][2], capacity * 99 / 100);
    EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_ABORTED);
}

TEST_F(EndToEndTest, ChipEraseOfTheWholePartCompletes) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    const int capacity = 2 * 1024 * 1024;
    bench->setChip(0, 0, std::string(4096, '\x00'));
    bench->flash.erase(0, capacity, {0});
    const Lists lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-16, capacity, capacity, -15, -4, -10}));
    EXPECT_EQ(bench->chipDiffers(0, 0, std::string(4096, '\xFF')), "");
}

TEST_F(EndToEndTest, BlockProtectionSetAtStartIsClearedThenProgrammed) {
    start(oneTamsel("chip NOR16M ss=0 status=0x1C"), "T-NOR16M");
    const std::string image = patternImage(8192);
    const int n = static_cast<int>(image.size());
    bench->flash.setDataImage(image);
    bench->flash.program({0}, 0, false, true);
    const Lists lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-16, n, n, -15, -4, -14, n, n, -13, -4, -12, n, n, -11, -4, -10}));
    EXPECT_EQ(bench->chipDiffers(0, 0, image), "");
    EXPECT_TRUE(bench->errors().empty());
}

// A failed target check ends the phase before its transfer: no slot.
struct FailedStart {
    const char* name;
    const char* chip;
    const char* message;
};

class FailedStartTest : public EndToEndTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, EveryOperationFailsWithTheMessageAndKeepsTheGrammar) {
    start(oneTamsel(GetParam().chip), "T-NOR16M");
    const std::string image = patternImage(4096);
    const int n = static_cast<int>(image.size());
    bench->flash.setDataImage(image);

    bench->flash.program({0}, 0, false, true);
    Lists lists = bench->waitFor({0});
    expectGrammar(lists, {0});
    EXPECT_EQ(lists[0], (L{-16, n, 0, -15, -2, -10}));
    EXPECT_TRUE(bench->hasError(0, GetParam().message)) << testing::PrintToString(bench->errors());

    bench->flash.verify({0});
    lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-12, n, -11, -2, -10}));

    std::string out = "stale";
    bench->flash.read(&out, 0);
    lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-18, 2 * 1024 * 1024, -17, -2, -10}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedStartTest,
                         ::testing::Values(FailedStart{"WrongJedecId", "chip NOR16M ss=0 jedec=0xEF4016",
                                                       NOT_CONNECTED},
                                           FailedStart{"AbsentChip", "chip NOR16M ss=0 absent", NOT_CONNECTED},
                                           FailedStart{"ChipBusyFromTheStart", "chip NOR16M ss=0 stuck-busy", BUSY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, AChipThatGetsStuckBusyMidwayFailsThePhase) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    const std::string image = patternImage(256 * 1024);
    bench->flash.setDataImage(image);
    bench->flash.program({0}, 0, true, true);
    ASSERT_TRUE(bench->waitForProgress(0));
    bench->tamsel.fault(bench->id(0), 0, "stuck-busy on");
    const Lists lists = bench->waitFor({0});
    expectGrammar(lists, {0});
    ASSERT_EQ(lists[0].size(), 6u);  // no verify after a failed write
    EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_FAILED);
    // Whichever step meets the busy part first says so: the busy wait, the
    // write enable, or the target check, whose identification a busy part
    // does not answer but whose status shows it busy.
    const std::vector<std::string> errors = bench->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(bench->hasError(0, "Timed out waiting for busy status.") ||
                bench->hasError(0, "Could not enable writing to target.") || bench->hasError(0, BUSY))
        << errors[0];
}

TEST_F(EndToEndTest, ProtectionHeldByTheWriteProtectPinIsAClearError) {
    start(oneTamsel("chip NOR16M ss=0 status=0x9C wp"), "T-NOR16M");
    const std::string image = patternImage(4096);
    const int n = static_cast<int>(image.size());
    bench->flash.setDataImage(image);
    bench->flash.program({0}, 0, false, true);
    const Lists lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-16, n, 0, -15, -2, -10}));
    EXPECT_TRUE(bench->hasError(0, "Cannot reset Block protect bits - make sure _W is high."));
    EXPECT_EQ(bench->chipDiffers(0, 0, std::string(n, '\xFF')), "");
}

TEST_F(EndToEndTest, BitFlipsOnReadFailTheVerify) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    const std::string image = patternImage(8192);
    const int n = static_cast<int>(image.size());
    bench->flash.setDataImage(image);
    bench->flash.program({0}, 0, false, false);
    Lists lists = bench->waitFor({0});
    ASSERT_EQ(lastStatus(lists[0]), FLASH_STATUS_SUCCESS);

    bench->tamsel.fault(bench->id(0), 0, "flip-every 1000");
    bench->flash.verify({0});
    lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-12, n, n, -11, -3, -10}));
    EXPECT_EQ(bench->chipDiffers(0, 0, image), "");
}

// One part of each kind through every operation: program + verify, read, erase.
struct Kind {
    const char* name;
    const char* bench;
    const char* part;
    int capacity;
    int kHz;
    char erased;
};

class KindTest : public EndToEndTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(KindTest, ProgramVerifyReadErase) {
    const Kind& kind = GetParam();
    start(kind.bench, kind.part, kind.kHz);
    const std::string image = patternImage(kind.capacity, 7);
    const int n = kind.capacity;
    bench->flash.setDataImage(image);
    bench->flash.program({0}, 0, false, true);
    Lists lists = bench->waitFor({0});
    expectGrammar(lists, {0});
    EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bench->chipDiffers(0, 0, image), "");
    EXPECT_TRUE(bench->errors().empty()) << testing::PrintToString(bench->errors());

    std::string out;
    bench->flash.read(&out, 0);
    lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-18, n, n, -17, -5, -10}));
    EXPECT_TRUE(out == image);

    bench->flash.erase(0, n, {0});
    lists = bench->waitFor({0});
    expectGrammar(lists, {0});
    EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bench->chipDiffers(0, 0, std::string(n, kind.erased)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Parts, KindTest,
    ::testing::Values(Kind{"I2cEeprom", "scale 0.001\nadapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\n",
                           "T-24C256", 32 * 1024, 400, '\x00'},
                      Kind{"SpiEeprom", "scale 0.001\nadapter velkin port=0 serial=1100000001\nchip 25x640\n",
                           "T-25x640", 8 * 1024, 8000, '\x00'},
                      Kind{"PageBufferedFlash",
                           "scale 0.001\nadapter tamsel port=0 serial=2200000001 speed=high\nchip PBF4M-264\n",
                           "T-PBF4M-264", 2048 * 264, 8000, '\xFF'}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the write buffer a whole page is programmed: a partial page must
// keep the bytes it held, not take whatever the buffer held before.
TEST_F(EndToEndTest, WriteBufferKeepsTheRestOfAPartialPage) {
    start(oneTamsel("chip PBF4M-264"), "T-PBF4M-264");
    const std::uint32_t pages = 6 * 264;
    const std::string before = patternImage(pages, 3);
    bench->setChip(0, 0, before);

    // A whole-page program first leaves other bytes in the part's buffer.
    bench->flash.setDataImage(std::string(264, '\x11'));
    bench->flash.program({0}, 5 * 264, true, false);
    ASSERT_EQ(lastStatus(bench->waitFor({0})[0]), FLASH_STATUS_SUCCESS);

    const std::string data = patternImage(100, 9);  // 1000..1099: the end of page 3 and the start of page 4
    bench->flash.setDataImage(data);
    bench->flash.program({0}, 1000, true, false);
    const Lists lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-14, 100, 100, -13, -4, -10}));

    std::string expected = before;
    expected.replace(5 * 264, 264, std::string(264, '\x11'));
    expected.replace(1000, 100, data);
    EXPECT_EQ(bench->chipDiffers(0, 0, expected), "");
}

TEST_F(EndToEndTest, EraseThatEndsBeforeItStartsIsRefused) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    bench->setChip(0, 0, std::string(8192, '\x00'));
    bench->flash.erase(0x2000, 0x1000, {0});
    const Lists lists = bench->waitFor({0});
    EXPECT_EQ(lists[0], (L{-16, 0, -15, -2, -10}));
    EXPECT_TRUE(bench->hasError(-1, "The erase range ends before it starts."));
    EXPECT_EQ(bench->chipDiffers(0, 0, std::string(8192, '\x00')), "");
}

// A chip erase clears sector 0 too: it is used only when the range starts
// in the first sector.
TEST_F(EndToEndTest, ARangeFromTheSecondSectorToTheEndIsErasedSectorBySector) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    const std::uint32_t capacity = 2 * 1024 * 1024;
    const std::string first = patternImage(4096, 7);
    bench->setChip(0, 0, first + patternImage(8192, 8));
    bench->tamsel.clearTrace(bench->id(0));
    bench->flash.erase(4096, capacity, {0});
    const Lists lists = bench->waitFor({0});
    const int total = static_cast<int>(capacity - 4096);
    EXPECT_EQ(lists[0], (L{-16, total, total, -15, -4, -10}));
    EXPECT_EQ(bench->chipDiffers(0, 0, first + std::string(8192, '\xFF')), "");
    // The trace keeps the last lines: the last sector's own erase command.
    const auto trace = bench->tamsel.callTrace(bench->id(0));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "spi_queue_array 20 1F F0 00"), 1);
}

// The busy waits' poll delays, as the adapters carry them out: a Tamsel
// adapter queues the delay before each status command, a Velkin adapter
// sleeps whole milliseconds. A delay over 0.1 s goes in slices of 0.1 s, the
// rest before the status command.
TEST_F(EndToEndTest, BusyWaitsPollAtTheIntervalsThePartsTimesGive) {
    start(std::string(FOUR_NOR) + "adapter tamsel port=2 serial=2200000003 speed=high\nchip 25x640 ss=0\n", "T-NOR16M");
    const std::shared_ptr<_FlashDevice> nor = partDatabase.at("T-NOR16M");
    _FlashDevice chipErase = *nor;
    chipErase.eraseAllTime = 40000000;
    std::vector<int> list;
    struct Case {
        const char* what;
        int adapter;
        const _FlashDevice* part;
        std::function<int(_SPIFlashAlgorithm&, int)> run;
        std::vector<std::string> poll;  // the delays of one poll
    };
    const std::string slice = "spi_queue_delay_ns 100000000";
    const Case cases[] = {
        {"page program, writeTime 5000",
         4,
         partDatabase.at("T-25x640").get(),
         [&](_SPIFlashAlgorithm& a, int i) { return a.program(0, std::string(64, '\x11'), true, &list, i, false); },
         {"spi_queue_delay_ns 0"}},
        {"sector erase, eraseTime 400000",
         2,
         nor.get(),
         [&](_SPIFlashAlgorithm& a, int i) { return a.erase(0x1000, 0x1000, &list, i); },
         {"spi_queue_delay_ns 79000000"}},
        {"sector erase on Velkin",
         0,
         nor.get(),
         [&](_SPIFlashAlgorithm& a, int i) { return a.erase(0x1000, 0x1000, &list, i); },
         {"sleep_ms 79"}},
        {"chip erase, eraseAllTime 40000000",
         3,
         &chipErase,
         [&](_SPIFlashAlgorithm& a, int i) { return a.erase(0, 2 * 1024 * 1024, &list, i); },
         {slice, slice, slice, slice, slice, slice, "spi_queue_delay_ns 24000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _SPIFlashAlgorithm algorithm(c.part, &bench->flash);
        ASSERT_TRUE(algorithm.configure(c.adapter));
        bench->family(c.adapter).clearTrace(bench->id(c.adapter));
        list.clear();
        EXPECT_EQ(c.run(algorithm, c.adapter), FLASH_STATUS_SUCCESS) << testing::PrintToString(bench->errors());
        std::vector<std::string> delays;
        for (const std::string& line : bench->family(c.adapter).callTrace(bench->id(c.adapter)))
            if (line.rfind("spi_queue_delay_ns", 0) == 0 || line.rfind("sleep_ms", 0) == 0) delays.push_back(line);
        ASSERT_FALSE(delays.empty());
        std::vector<std::string> polls;
        while (polls.size() < delays.size()) polls.insert(polls.end(), c.poll.begin(), c.poll.end());
        EXPECT_EQ(delays, polls);
    }
}

// A part that stays busy: the wait gives up at the first poll after its
// time-out, once it has polled one more time. Here every poll outlasts the
// time-out (100 ms after a status write, polls of 148 ms: a slice of 100 ms
// and 48 ms before the status command), so exactly two polls are made.
TEST_F(EndToEndTest, ABusyWaitPastItsTimeOutPollsOnceMoreThenGivesUp) {
    start(oneTamsel("chip NOR16M ss=0 status=0x1C stuck-busy", "1"), "T-NOR16M");
    _FlashDevice part = *partDatabase.at("T-NOR16M");
    part.writeStatusRegisterTime = 150000;
    _SPIFlashAlgorithm algorithm(&part, &bench->flash);
    bench->tamsel.clearTrace(bench->id(0));
    std::string message;
    try {
        algorithm.clearBlockProtect(0);
    } catch (const _Exception& error) {
        message = error.message;
    }
    EXPECT_EQ(message, "Timed out waiting for busy status.");
    const auto trace = bench->tamsel.callTrace(bench->id(0));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "spi_queue_delay_ns 100000000"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "spi_queue_delay_ns 48000000"), 2);
}

TEST_F(EndToEndTest, SeveralAdaptersUnpluggedAtOnceFailAndTheOthersFinish) {
    start(FOUR_NOR, "T-NOR16M");
    const std::string image = patternImage(512 * 1024, 11);
    bench->flash.setDataImage(image);
    bench->flash.program({0, 1, 2, 3}, 0, false, true);
    ASSERT_TRUE(bench->waitForProgress(1));
    ASSERT_TRUE(bench->waitForProgress(3));
    bench->velkin.fault(bench->id(1), -1, "unplug");
    bench->tamsel.fault(bench->id(2), -1, "unplug");
    bench->tamsel.fault(bench->id(3), -1, "unplug");
    const Lists lists = bench->waitFor({0, 1, 2, 3});
    expectGrammar(lists, {0, 1, 2, 3});
    EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bench->chipDiffers(0, 0, image), "");
    for (int a : {1, 2, 3}) {
        EXPECT_EQ(lastStatus(lists[a]), FLASH_STATUS_FAILED) << "adapter " << a;
        EXPECT_TRUE(bench->hasError(a, "ommunication error")) << a << testing::PrintToString(bench->errors());
    }
    EXPECT_EQ(bench->flash.getRunningCount(), 0);
}

// Lost at any one call of an operation, an adapter ends with a complete list,
// and never reports success for bytes it did not write.
TEST_F(EndToEndTest, AnAdapterUnpluggedAtARandomCallNeverEndsWithWrongBytes) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 6; ++trial) {
        const int lost = trial % 2 == 0 ? 1 : 3;  // a Velkin, then a Tamsel adapter
        const long long after = std::uniform_int_distribution<long long>(1, lost == 1 ? 700 : 150)(random);
        SCOPED_TRACE("adapter " + std::to_string(lost) + " lost after " + std::to_string(after) + " calls");
        bench.reset();
        start(FOUR_NOR, "T-NOR16M");
        bench->family(lost).fault(bench->id(lost), -1, "unplug-after-calls " + std::to_string(after));
        const std::string image = patternImage(16 * 1024, static_cast<unsigned>(trial + 20));
        bench->flash.setDataImage(image);
        bench->flash.program({0, lost}, 0, false, true);
        const Lists lists = bench->waitFor({0, lost});
        expectGrammar(lists, {0, lost});
        EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_SUCCESS);
        if (lastStatus(lists[lost]) == FLASH_STATUS_SUCCESS) {
            EXPECT_EQ(bench->chipDiffers(lost, 0, image), "");
        } else {
            EXPECT_EQ(lastStatus(lists[lost]), FLASH_STATUS_FAILED);
        }
        EXPECT_EQ(bench->flash.getRunningCount(), 0);
    }
}

// Target power lost for a moment while pages are written. A Velkin adapter
// switches the power on again at its next call; a Tamsel adapter stays
// unpowered until the power comes back.
class PowerLossTest : public EndToEndTest {
protected:
    // Program (with or without verify) with the power cut once at a random
    // moment while pages are written; the adapter's last status.
    int programThroughALoss(int adapter, bool verify, std::mt19937& random, std::string* image) {
        *image = patternImage(2048, static_cast<unsigned>(random()));
        bench->flash.setDataImage(*image);
        bench->flash.program({adapter}, 0, false, verify);
        // Until pages are written (or it is over already).
        for (Lists lists;; std::this_thread::sleep_for(std::chrono::microseconds(200))) {
            bench->flash.getProgress(&lists);
            const std::vector<int>& list = lists.at(static_cast<std::size_t>(adapter));
            const bool writing =
                list.size() >= 3 && list.back() > 0 && list[list.size() - 3] == PROGRAM_STATE_WRITE_BEGIN;
            if (writing || isComplete(list)) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        auto& family = bench->family(adapter);
        family.fault(bench->id(adapter), -1, "power off");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        family.fault(bench->id(adapter), -1, "power on");
        const Lists lists = bench->waitFor({adapter});
        expectGrammar(lists, {adapter});
        return lastStatus(lists[adapter]);
    }
};

const char* const POWER_BENCH = R"(scale 0.1
adapter velkin port=0 serial=1100000001
chip 25x640
adapter velkin port=1 serial=1100000002
chip NOR16M
adapter tamsel port=0 serial=2200000001 speed=high
chip 25x640 ss=0
adapter tamsel port=1 serial=2200000002 speed=high
chip NOR16M ss=0
)";

TEST_F(PowerLossTest, ProgramAndVerifyNeverSucceedsWithWrongBytes) {
    start(POWER_BENCH, "T-25x640", 8000);
    std::mt19937 random(4102);
    for (const auto& [part, adapters] : {std::pair<const char*, std::vector<int>>{"T-25x640", {0, 2}},
                                         std::pair<const char*, std::vector<int>>{"T-NOR16M", {1, 3}}}) {
        ASSERT_TRUE(bench->select(part, 8000, adapters));
        for (int adapter : adapters) {
            for (int trial = 0; trial < 4; ++trial) {
                SCOPED_TRACE(std::string(part) + " on adapter " + std::to_string(adapter) + ", trial " +
                             std::to_string(trial));
                std::string image;
                if (programThroughALoss(adapter, true, random, &image) == FLASH_STATUS_SUCCESS) {
                    EXPECT_EQ(bench->chipDiffers(adapter, 0, image), "");
                }
            }
        }
    }
}

// The shifts of a run on a Tamsel adapter, from its call trace: each one
// performs what was queued since the one before, and is named by that.
struct Shift {
    long long call;    // the shift's call, counted from the start of the trace
    std::string what;  // "enable" (with its status read), "program", "status" or "other"
};

std::vector<Shift> shiftsOf(const std::vector<std::string>& trace) {
    std::vector<Shift> shifts;
    long long calls = 0;
    std::string what = "other";
    for (const std::string& line : trace) {
        if (line.rfind("sleep_ms", 0) == 0) continue;  // traced, but not a call on the adapter
        ++calls;
        if (line.rfind("spi_queue_array 06", 0) == 0) {
            what = "enable";
        } else if (line.rfind("spi_queue_array 02", 0) == 0) {
            what = "program";
        } else if (line == "spi_queue_array 05 00" && what == "other") {
            what = "status";
        } else if (line.rfind("batch_shift", 0) == 0) {
            shifts.push_back({calls, what});
            what = "other";
        }
    }
    return shifts;
}

// Without verify: while the target is unpowered its bus reads 0xFF, which
// confirms no write enable, and which a 25-series EEPROM's status never is.
// So a page program lost to an outage that holds a status read cannot end in
// success. Each outage is placed by the adapter's call count, in the first
// page of the run up to the status read after its page program: those calls
// do not depend on the host's speed (the polls after them do). (An outage
// that falls between the write enable's status read and the next one holds
// no status read: it loses the enable or the page program unseen, which only
// a verify catches, so it is not tried here.)
TEST_F(PowerLossTest, ProgramOfAnEepromDuringAnOutageNeverSucceedsWithWrongBytes) {
    const std::size_t pageSize = 32;
    const std::string image = patternImage(4 * pageSize, 4103);
    const auto run = [&] {
        bench.reset();
        start(POWER_BENCH, "T-25x640", 8000);
        ASSERT_TRUE(bench->select("T-25x640", 8000, {2}));
        bench->tamsel.clearTrace(bench->id(2));
        bench->flash.setDataImage(image);
    };

    // The shifts of the first page of a run without an outage.
    ASSERT_NO_FATAL_FAILURE(run());
    bench->flash.program({2}, 0, false, false);
    ASSERT_EQ(lastStatus(bench->waitFor({2})[2]), FLASH_STATUS_SUCCESS);
    const std::vector<Shift> shifts = shiftsOf(bench->tamsel.callTrace(bench->id(2)));
    const auto enable = std::find_if(shifts.begin(), shifts.end(), [](const Shift& s) { return s.what == "enable"; });
    ASSERT_TRUE(shifts.end() - enable >= 3 && enable != shifts.begin());
    const std::vector<Shift> page(enable - 1, enable + 3);  // the shift before, then the page's first three
    ASSERT_EQ(page[2].what, "program");
    ASSERT_EQ(page[3].what, "status");

    struct Outage {
        const char* what;
        std::size_t first, last;  // the shifts it holds, in page: 1 enable, 2 program, 3 status
        const char* error;
        bool programLost;  // the page program never reaches the chip
    };
    const Outage outages[] = {
        {"the write enable", 1, 1, "Could not enable writing to target.", true},
        {"the page program and the status read after it", 2, 3, "Target connection could not be verified.", true},
        {"the status read after the page program, the write cycle cut", 3, 3,
         "Target connection could not be verified.", false},
    };
    for (const Outage& o : outages) {
        SCOPED_TRACE(o.what);
        ASSERT_NO_FATAL_FAILURE(run());
        // Off from the call after the shift before the first held one, back at
        // the call after the last held one.
        bench->tamsel.fault(bench->id(2), -1, "power-off-after-calls " + std::to_string(page[o.first - 1].call));
        bench->tamsel.fault(bench->id(2), -1, "power-on-after-calls " + std::to_string(page[o.last].call));
        bench->flash.program({2}, 0, false, false);
        const Lists lists = bench->waitFor({2});
        expectGrammar(lists, {2});
        // Failed, with no byte claimed as written.
        EXPECT_EQ(lists[2], (L{-14, static_cast<int>(image.size()), 0, -13, FLASH_STATUS_FAILED, -10}));
        EXPECT_TRUE(bench->hasError(2, o.error)) << testing::PrintToString(bench->errors());
        // Nothing written beyond the first page; nothing at all when its program was lost.
        const std::string held = bench->chip(2, 0, static_cast<std::uint32_t>(image.size()));
        EXPECT_EQ(held.find_first_not_of('\xFF', o.programLost ? 0 : pageSize), std::string::npos);
    }
}

// An adapter removed since the part was selected: every operation on it
// fails, and the user reads once per phase which adapter and why.
TEST_F(EndToEndTest, OperationsOnARemovedAdapterFailWithTheReason) {
    start(FOUR_NOR, "T-NOR16M");
    bench->device.disconnectAdapter(1);
    const std::string image = patternImage(4096);
    bench->flash.setDataImage(image);
    struct Case {
        const char* what;
        std::function<void()> run;
        L list;
    };
    std::string out;
    const Case cases[] = {
        {"erase",
         [&] {
             bench->flash.erase(0, 4096, {1, 2});
         },
         {-16, 4096, 0, -15, -2, -10}},
        {"program",
         [&] {
             bench->flash.program({1, 2}, 0, false, true);
         },
         {-16, 4096, 0, -15, -2, -10}},
        {"program without erase",
         [&] {
             bench->flash.program({1, 2}, 0, true, false);
         },
         {-14, 4096, 0, -13, -2, -10}},
        {"verify",
         [&] {
             bench->flash.verify({1, 2});
         },
         {-12, 4096, -11, -2, -10}},
        {"read", [&] { bench->flash.read(&out, 1); }, {-18, 2 * 1024 * 1024, -17, -2, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = bench->errors().size();
        c.run();
        const Lists lists = bench->waitFor({1});
        EXPECT_EQ(lists[1], c.list);
        if (lists.size() > 2) {
            bench->waitFor({2});
        }
        const std::vector<std::string> all = bench->errors();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  std::vector<std::string>{"flash 1 Adapter not connected."});
    }
    EXPECT_EQ(bench->chipDiffers(2, 0, image), "");
}

// The chip's address wraps: what lies beyond the part would land on its start.
TEST_F(EndToEndTest, ImageBeyondThePartIsRefusedWithNothingWritten) {
    start(oneTamsel("chip NOR16M ss=0"), "T-NOR16M");
    const std::uint32_t capacity = 2 * 1024 * 1024;
    struct Case {
        std::uint32_t start;
        std::size_t length;
        const char* message;
    };
    const Case cases[] = {
        {capacity - 2048, 4096,
         "The data does not fit the part: 4096 bytes from address 0x1FF800 end beyond its capacity of 2097152 bytes.  "
         "Nothing was written."},
        {0, capacity + 1,
         "The data does not fit the part: 2097153 bytes from address 0x0 end beyond its capacity of 2097152 bytes.  "
         "Nothing was written."},
    };
    const std::string held = patternImage(8192, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        bench->setChip(0, 0, held);
        bench->flash.setDataImage(patternImage(c.length));
        bench->flash.program({0}, c.start, false, true);
        const Lists lists = bench->waitFor({0});
        EXPECT_EQ(lists[0], (L{-14, static_cast<int>(c.length), -13, -2, -10}));
        EXPECT_TRUE(bench->hasError(-1, c.message)) << testing::PrintToString(bench->errors());
        EXPECT_EQ(bench->chipDiffers(0, 0, held), "");
    }
    // Up to the last byte is fine.
    const std::string tail = patternImage(4096, 5);
    bench->flash.setDataImage(tail);
    bench->flash.program({0}, capacity - 4096, false, false);
    EXPECT_EQ(lastStatus(bench->waitFor({0})[0]), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bench->chipDiffers(0, 0, held), "");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
