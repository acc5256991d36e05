// The flash model's part queries, selection, quit and the shape of the
// progress lists, with the device side scripted.

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/flash/FakeBus.h"
#include "tests/support/FlashBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using namespace orvanta::kestrane::gui::model::flash::_;
using orvanta::kestrane::gui::data::_::_DataFlashInfo;
using L = std::vector<int>;

// Six parts share one default block for write size, write time, bitrate, algorithm and
// manufacturer, so each entry needs only its name and the fields that differ. The names b, B, a
// and AB differ only by case and length, which lets the ordering test tell byte order apart from a
// case-insensitive order. um-spi and um-eeprom override the default I2C algorithm.
const char* const MODEL_PARTS = R"(<devices>
  <default><writeSize>16</writeSize><writeTime>2000</writeTime><maxBitrate>400</maxBitrate>
    <deviceAlgorithm>I2C EEPROM</deviceAlgorithm><manufacturerName>M</manufacturerName></default>
  <device><deviceName>b</deviceName><capacity>2048</capacity><pageShift>1</pageShift></device>
  <device><deviceName>B</deviceName><capacity>512</capacity><pageShift>1</pageShift></device>
  <device><deviceName>a</deviceName><capacity>131072</capacity><addressWidth>2</addressWidth><pageShift>1</pageShift></device>
  <device><deviceName>AB</deviceName><capacity>32768</capacity><addressWidth>2</addressWidth>
    <deviceDescription>the 256 Kbit one</deviceDescription></device>
  <device><deviceName>um-spi</deviceName><deviceAlgorithm>SPI Flash</deviceAlgorithm><capacity>0x10000</capacity>
    <addressWidth>3</addressWidth><eraseSize>0x1000</eraseSize><eraseTime>1000</eraseTime>
    <readStatusRegisterInstruction>0</readStatusRegisterInstruction></device>
  <device><deviceName>um-eeprom</deviceName><deviceAlgorithm>SPI EEPROM</deviceAlgorithm><capacity>8192</capacity>
    <addressWidth>2</addressWidth></device>
</devices>)";

// Each test gets its own model with a FakeBus bound to it, and events records the part and address
// signals in the order they fire.
class ModelTest : public ::testing::Test {
protected:
    // A throwaway model loads the file once for the whole suite. Later fixtures select these parts
    // from new models, so the loaded parts outlive the model that loaded them and are shared
    // across the tests.
    static void SetUpTestSuite() {
        _FlashModel loader;
        ASSERT_GT(loader.loadPartFile(writePartFile("model-parts.xml", MODEL_PARTS)), 0);
    }

    ModelTest() {
        model.sigPartSelected.connect(
            [this](const std::string& n, const std::string& d) { events.push_back("selected " + n + " / " + d); });
        model.sigPartCleared.connect([this] { events.push_back("cleared"); });
        model.sigTargetAddressChanged.connect([this](int a) { events.push_back("address " + std::to_string(a)); });
        // Every scripted I2C read returns n zero bytes, which is what the verify and read lists
        // below are measured against.
        bus.i2c = [](int n) { return std::string(static_cast<std::size_t>(n), '\0'); };
    }

    // Polls about once a millisecond for up to 20000 tries, roughly twenty seconds, until every
    // named adapter has a complete list. On timeout it still returns the last lists, so the
    // failing EXPECT shows how far the run got.
    Lists waitFor(const std::vector<int>& adapters) {
        Lists lists;
        for (int tries = 0; tries < 20000; ++tries) {
            model.getProgress(&lists);
            bool done = true;
            for (int a : adapters)
                if (a >= static_cast<int>(lists.size()) || !isComplete(lists[a])) done = false;
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return lists;
    }

    _FlashModel model;
    // Members are built in declaration order, so model must stay declared above bus, which is
    // constructed from it.
    FakeBus bus{model};
    std::vector<std::string> events;
};

// With no part selected, each query returns a fixed neutral value: zero, null, -1 or true, never a
// leftover.
TEST_F(ModelTest, WithoutAPartEveryQueryHasItsNeutralAnswer) {
    EXPECT_EQ(model.getCapacity(), 0);
    EXPECT_EQ(model.getManufacturerName(), nullptr);
    EXPECT_EQ(model.getMaxBitrate(), 0);
    EXPECT_FALSE(model.requiresEraseBeforeWrite());
    EXPECT_EQ(model.getTargetAddress(), -1);
    EXPECT_TRUE(model.configureAdapter(0));
    EXPECT_TRUE(model.checkTarget(0));
    EXPECT_TRUE(model.hasPartialSectors(1, 2));
    // The mask starts at 7, so the check proves getPageSelectMask writes 0 rather than leaving the
    // argument alone.
    int mask = 7;
    model.getPageSelectMask(&mask);
    EXPECT_EQ(mask, 0);

    // The output starts as "old", so the check proves read clears it even though there is no part
    // to read.
    std::string out = "old";
    model.read(&out, 0);
    EXPECT_EQ(out, "");
    Lists lists;
    model.getProgress(&lists);
    EXPECT_TRUE(lists.empty());

    // Nothing to run the operation with: the adapters end failed at once.
    model.program({0}, 0, false, true);
    model.getProgress(&lists);
    // The list for adapter 0 is closed at once with a zero total, and nothing is left counted as
    // running.
    EXPECT_EQ(lists, (Lists{{-14, 0, -13, -2, -10}}));
    EXPECT_EQ(model.getRunningCount(), 0);
}

TEST_F(ModelTest, PartsAreListedInByteOrder) {
    // The vector starts with three default entries. Their empty names would pass the length filter
    // below, so the expected names only match if listParts replaces the contents instead of
    // appending.
    std::vector<_DataFlashInfo> parts(3);
    model.listParts(&parts);
    std::vector<std::string> names;
    for (const _DataFlashInfo& info : parts)
        if (info.deviceName.size() <= 2) names.push_back(info.deviceName);
    // In byte order, uppercase sorts before lowercase and "AB" before "B" (0x41 < 0x42), giving
    // AB, B, a, b.
    EXPECT_EQ(names, (std::vector<std::string>{"AB", "B", "a", "b"}));
    for (const _DataFlashInfo& info : parts)
        if (info.deviceName == "AB") {
            EXPECT_EQ(info.manufacturerName, "M");
            EXPECT_EQ(info.deviceType, "I2C EEPROM");
            EXPECT_EQ(info.deviceDescription, "the 256 Kbit one");
        }
}

TEST_F(ModelTest, SelectionSetsTheTargetAddressAndThePageSelectMask) {
    // "ab" is refused although "AB" exists, so lookup is case-sensitive; a failed selection fires
    // no signal.
    EXPECT_FALSE(model.selectPart("ab"));
    EXPECT_TRUE(events.empty());

    struct Case {
        const char* name;
        int mask;
    };
    // b and B differ only in capacity (2048 against 512) yet expect different masks. AB has no
    // pageShift and expects 0. Every I2C part gets target address 0x50.
    for (const Case& c : {Case{"b", 0x0E}, Case{"B", 0x02}, Case{"a", 0x02}, Case{"AB", 0}}) {
        ASSERT_TRUE(model.selectPart(c.name));
        int mask = -1;
        model.getPageSelectMask(&mask);
        EXPECT_EQ(mask, c.mask) << c.name;
        EXPECT_EQ(model.getTargetAddress(), 0x50);
    }
    // Only the last event is checked; it carries AB's own description, not the default block's.
    EXPECT_EQ(events.back(), "selected AB / the 256 Kbit one");
    EXPECT_STREQ(model.getManufacturerName(), "M");
    EXPECT_EQ(model.getCapacity(), 32768);
    EXPECT_EQ(model.getMaxBitrate(), 400);

    model.setTargetAddress(0x52);
    EXPECT_EQ(model.getTargetAddress(), 0x52);
    // The address event formats with std::to_string, so 0x52 appears as decimal 82.
    EXPECT_EQ(events.back(), "address 82");

    ASSERT_TRUE(model.selectPart("um-spi"));
    // Selecting an SPI part drops the I2C target address back to -1 and turns on the
    // erase-before-write requirement.
    EXPECT_EQ(model.getTargetAddress(), -1);
    EXPECT_TRUE(model.requiresEraseBeforeWrite());
    // With eraseSize 0x1000, a range is partial when either bound is off a 0x1000 boundary. 0x800
    // and 0x2800 each trip it, while 0x1000 to 0x3000 does not. An empty range at 0 is not
    // partial.
    EXPECT_FALSE(model.hasPartialSectors(0x1000, 0x3000));
    EXPECT_TRUE(model.hasPartialSectors(0x800, 0x3000));
    EXPECT_TRUE(model.hasPartialSectors(0x1000, 0x2800));
    EXPECT_FALSE(model.hasPartialSectors(0, 0));
    ASSERT_TRUE(model.selectPart("um-eeprom"));
    EXPECT_FALSE(model.requiresEraseBeforeWrite());

    model.clearPart();
    EXPECT_EQ(events.back(), "cleared");
    EXPECT_EQ(model.getCapacity(), 0);
    EXPECT_EQ(model.getTargetAddress(), -1);
}

// requestQuit asks through sigConfirmQuit each time. A false answer stops there, and only a true
// answer goes on to sigQuit. The abort prompt never fires because nothing is running.
TEST_F(ModelTest, QuitAsksOnceAndQuitsOnlyWhenConfirmed) {
    bool answer = false;
    model.sigConfirmQuit.connect([&] {
        events.push_back("confirm quit");
        return answer;
    });
    model.sigConfirmAbort.connect([&] {
        events.push_back("confirm abort");
        return true;
    });
    model.sigQuit.connect([&] { events.push_back("quit"); });
    model.requestQuit();
    EXPECT_EQ(events, (std::vector<std::string>{"confirm quit"}));
    answer = true;
    model.requestQuit();
    EXPECT_EQ(events, (std::vector<std::string>{"confirm quit", "confirm quit", "quit"}));
}

TEST_F(ModelTest, ListsExistUpToTheHighestAdapterAndOnlyStartedOnesComplete) {
    ASSERT_TRUE(model.selectPart("AB"));
    // The erase runs on adapters 0 and 2 only, so the progress vector is sized to the highest
    // index plus one, and the unused adapter 1 keeps an empty list.
    model.erase(0, 64, {0, 2});
    const Lists lists = waitFor({0, 2});
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0], (L{-16, 64, 64, -15, -4, -10}));
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(lists[2], (L{-16, 64, 64, -15, -4, -10}));

    // A verify with no adapters starts nothing, yet it replaces the earlier lists with a single
    // empty one.
    model.verify({});
    Lists after;
    model.getProgress(&after);
    EXPECT_EQ(after, (Lists{{}}));
    EXPECT_EQ(model.getRunningCount(), 0);
}

TEST_F(ModelTest, ProgramWhoseWriteFailsHasNoVerifyPhase) {
    ASSERT_TRUE(model.selectPart("AB"));
    bus.failWrites = true;
    model.setDataImage(std::string(32, '\x01'));
    model.program({0}, 0, false, true);
    // The 32-byte image is counted as the total, but with every write failing the done count stays
    // 0 and no verify entries follow.
    EXPECT_EQ(waitFor({0})[0], (L{-14, 32, 0, -13, -2, -10}));

    bus.failWrites = false;
    model.program({0}, 0, false, true);
    // The write phase reaches 32 of 32. The verify phase then also reaches 32 of 32, but its
    // closing entry differs from the write phase's, because the image is all 0x01 and the bus
    // reads back zeros.
    EXPECT_EQ(waitFor({0})[0], (L{-14, 32, 32, -13, -4, -12, 32, 32, -11, -3, -10}));  // the bus reads zeros
}

// The cancel flag stays set after a cancel until an operation starts: every
// starter clears it, or the next operation would end aborted at once.
TEST_F(ModelTest, EveryOperationAfterACancelRunsToItsEnd) {
    ASSERT_TRUE(model.selectPart("AB"));
    model.setDataImage(std::string(32, '\0'));
    std::string out;
    struct Case {
        const char* what;
        std::function<void()> start;
        L list;
    };
    // Program ends here with the same closing entry as its write phase, unlike the 0x01 image
    // above, because this zero image matches the zeros the bus reads back. Read takes no range, so
    // its totals are the whole 32768-byte capacity of AB.
    const Case cases[] = {
        {"program", [&] { model.program({0}, 0, false, true); }, {-14, 32, 32, -13, -4, -12, 32, 32, -11, -4, -10}},
        {"verify", [&] { model.verify({0}); }, {-12, 32, 32, -11, -4, -10}},
        {"erase", [&] { model.erase(0, 32, {0}); }, {-16, 32, 32, -15, -4, -10}},
        {"read", [&] { model.read(&out, 0); }, {-18, 32768, 32768, -17, -5, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cancel is issued while nothing runs, so the only effect it can have on the next
        // start is through the flag left set.
        model.cancelOperations();
        c.start();
        EXPECT_EQ(waitFor({0})[0], c.list);
    }
}

// An error that is none of ours (here from a receiver of the write request)
// leaves the algorithm in the middle of its phase: the worker reports it and
// closes the phase as failed, so the list keeps its grammar.
TEST_F(ModelTest, APhaseTheAlgorithmLeftOpenIsClosedByTheWorker) {
    ASSERT_TRUE(model.selectPart("AB"));
    model.setDataImage(std::string(32, '\x01'));
    // With AB's inherited write size of 16, the 32-byte image takes two writes. The throw on the
    // second one leaves 16 bytes counted in both lists below.
    int writes = 0;
    model.sigWrite.connect([&](const std::string&, bool, int) {
        if (++writes == 2) throw std::runtime_error("receiver failed");
    });
    std::vector<std::string> reports;
    // The number reported with the error is the adapter index, 0 here, and the message wraps the
    // receiver's text.
    model.sigError.connect([&](const _Exception& e, int i) { reports.push_back(std::to_string(i) + " " + e.message); });
    // The same receiver failure is tried under both program and erase. writes is reset before each
    // run so the throw again lands on the second write.
    const std::pair<std::function<void()>, L> cases[] = {
        {[&] { model.program({0}, 0, true, true); }, {-14, 32, 16, -13, -2, -10}},
        {[&] { model.erase(0, 32, {0}); }, {-16, 32, 16, -15, -2, -10}},
    };
    for (const auto& [start, list] : cases) {
        writes = 0;
        start();
        EXPECT_EQ(waitFor({0})[0], list);
        EXPECT_EQ(reports, std::vector<std::string>{"0 Unexpected error: receiver failed"});
        reports.clear();
    }
}

TEST_F(ModelTest, AReplacedRecordStaysSelectedUntilSelectedAgain) {
    ASSERT_TRUE(model.selectPart("B"));
    const std::string again =
        std::string(MODEL_PARTS).replace(std::string(MODEL_PARTS).find("<capacity>512"), 13, "<capacity>256");
    std::vector<std::string> reports;
    model.sigError.connect([&](const _Exception& e, int) { reports.push_back(e.message); });
    // The reload returns -1 because replacing existing names is reported through sigError, yet the
    // replaced records are still stored. The selected record keeps its old capacity until B is
    // selected again.
    EXPECT_EQ(model.loadPartFile(writePartFile("model-parts.xml", again)), -1);  // reports the replacements
    EXPECT_EQ(model.getCapacity(), 512);
    ASSERT_TRUE(model.selectPart("B"));
    EXPECT_EQ(model.getCapacity(), 256);
    // Reloading the original text restores B to 512 for the other tests that share the loaded
    // parts.
    EXPECT_EQ(model.loadPartFile(writePartFile("model-parts.xml", MODEL_PARTS)), -1);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
