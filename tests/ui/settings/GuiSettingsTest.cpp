/*
 * Checks how the windowing user interface turns settings into requests on the models and into log
 * lines, with FakeModels answering every signal and recording each request as one text line.
 * GuiSettingsTest runs the interface without a main frame; GuiSettingsFrameTest adds a shown
 * _Shell, so connected adapters get panels whose bit rate and power can be read back. Each test
 * sets the fake's answers first, then drives the interface, then compares takeRequests() and the
 * log texts. Earlier requests are dropped with takeRequests() before the part under test. Refusals
 * are set per adapter index through models.refusing, and any expected error box is answered in
 * advance with modal.answer.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/gui/LogTexts.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Gui;

class GuiSettingsTest : public GuiTest {
protected:
    // gui is declared before models so that it exists when models connects to its signals in its
    // initializer, since members are built in declaration order.
    _Gui gui;
    FakeModels models{gui};
};

// Sizes are shown in the largest unit of 1024 up to gigabytes, with the count rounded down. For
// example, 1536 bytes is 1.5 KiB and reads "1 Kilobyte", and 2^40 has no larger unit, so it reads
// "1024 Gigabytes". A count of one takes the singular.
TEST(GuiSettingsCapacityTest, WholeUnitsOf1024RoundedDown) {
    const struct {
        long bytes;
        const char* text;
    } cases[] = {{0, "0 Bytes"},           {1, "1 Byte"},
                 {1023, "1023 Bytes"},     {1024, "1 Kilobyte"},
                 {1536, "1 Kilobyte"},     {2047, "1 Kilobyte"},
                 {32768, "32 Kilobytes"},  {1L << 20, "1 Megabyte"},
                 {1L << 30, "1 Gigabyte"}, {1L << 40, "1024 Gigabytes"}};
    // The byte count is streamed into a failure so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(_Gui::capacityText(c.bytes), c.text) << c.bytes;
}

TEST_F(GuiSettingsTest, EveryPresentAdapterIsConfiguredAndOneRefusingLeavesTheOthersReady) {
    models.adapters = {FakeModels::adapter(0, 1100000001), FakeModels::adapter(1, 1100000002)};
    models.maxBitrate = 400;
    gui.sigConnectAdapters(models.adapters);
    // Drops the connectAdapters request, so only the requests of the apply calls are compared.
    models.takeRequests();

    // Each adapter is configured and then given the target's maximum bit rate, in adapter order.
    EXPECT_TRUE(gui.applyTargetSettingsToAll());
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"configureAdapter 0", "setBitrate 400 0",
                                                               "configureAdapter 1", "setBitrate 400 1"}));
    // With configuration failing, no bit rate is sent to any adapter, yet the second adapter is
    // still configured and the call reports false.
    models.configureResult = false;
    EXPECT_FALSE(gui.applyTargetSettingsToAll());
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"configureAdapter 0", "configureAdapter 1"}));
}

// The log tells the rate the adapters set, never the rate the box shows.
TEST_F(GuiSettingsTest, ABitrateNoAdapterTookIsLoggedAsAFailure) {
    // No adapter is connected in this fixture, so once the 1000 kHz request is lowered to the
    // target maximum of 400, nothing takes it and the last entry is an error.
    models.maxBitrate = 400;
    gui.setBitrate(1000);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Target maximum bitrate is 400 kHz. Lowering bitrate.",
                                                       "Bitrate of 400 kHz has not been set: no adapter took it."}));
    EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_ERROR);
}

TEST_F(GuiSettingsTest, UnsupportedRateWarnsButAReappliedOneDoesNot) {
    // A requested rate of 0 with 100 set produces no entry, while 450 requested with 400 set
    // warns. Adapter index 0 is shown as "Adapter 1".
    gui.onBitrateChanged(0, 100, 0);
    gui.onBitrateChanged(450, 400, 0);
    gui.flushMessages(true);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Adapter 1: Requested bitrate (450 kHz) is not supported by "
                                                       "the adapter. Bitrate set to 400 kHz."}));
}

TEST_F(GuiSettingsTest, SlaveAddressIsLoggedWithTwoHexDigits) {
    // 5 is padded to "0x05"; 0x50 already has two digits.
    gui.onTargetAddressChanged(5);
    gui.onTargetAddressChanged(0x50);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Base I2C Slave Address changed to 0x05.",
                                                       "Base I2C Slave Address changed to 0x50."}));
}

TEST_F(GuiSettingsTest, ClearingThePartKeepsItsNameForTheChooser) {
    gui.selectedPartName = "24C256";
    // The fake answers clearPart with onPartCleared before clearPart returns, so the name check
    // sees the state after that report.
    gui.clearPart();
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"clearPart"});
    EXPECT_EQ(gui.selectedPartName, "24C256");
}

// With the main frame: the adapters have panels, which a bit rate needs.
class GuiSettingsFrameTest : public GuiSettingsTest {
protected:
    // The shell is a top-level window, so GuiTest::TearDown destroys it. Shell and gui point at
    // each other, and dialogs are parented to the shell.
    void SetUp() override {
        shell = new ui::wx::_::_Shell(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
        gui.dialogParent = shell;
        shell->Show();
        models.maxBitrate = 400;
        // Three adapters on ports 0 to 2 with consecutive unique ids; the fake gives them indices
        // 0, 1 and 2 in this order.
        for (std::uint32_t k = 0; k < 3; ++k) models.adapters.push_back(FakeModels::adapter(k, 1100000001 + k));
        gui.sigConnectAdapters(models.adapters);
        // Messages are flushed and events run so that the connection reports and panels settle.
        // After that, the requests and the log are emptied, so each test starts from nothing.
        gui.flushMessages(true);
        idle();
        models.takeRequests();
        gui.transactionLog.clear();
    }

    // The error box of the refusals, answered; its text.
    std::string refusalBox() {
        // Empty when no box was shown; otherwise the last box's message, with line ends removed so
        // that it compares with the one-line log text.
        return modal.shown().empty() ? std::string() : withoutLineEnds(modal.shown().back().message);
    }

    ui::wx::_::_Shell* shell = nullptr;
};

// Every adapter is asked, also after one refused; the refusal is logged with
// the adapters that refused, and the rate line tells what the others set.
TEST_F(GuiSettingsFrameTest, ABitrateReachesEveryAdapterAndTheLogNamesThoseThatRefused) {
    // refusing holds 0-based adapter indices, while the texts number adapters from 1. Refusing {1}
    // yields "Adapter 2", and {0, 1, 2} yields "Adapters 1,2,3", with the rate line turned into
    // the not-set error.
    const struct {
        std::set<int> refusing;
        std::vector<std::string> log;
    } cases[] = {
        {{}, {"Bitrate has been set to 200 kHz."}},
        {{1}, {"Bitrate has been set to 200 kHz.", "Adapter 2: bit rate refused"}},
        {{0, 1, 2}, {"Bitrate of 200 kHz has not been set: no adapter took it.", "Adapters 1,2,3: bit rate refused"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log.front() + " / " + std::to_string(c.refusing.size()));
        models.refusing = c.refusing;
        // The log is cleared per case because all cases share one fixture.
        gui.transactionLog.clear();
        // The error box is answered in advance only when a refusal is expected.
        if (!c.refusing.empty()) modal.answer(wxID_OK);
        gui.setBitrate(200);
        // All three adapters are asked in index order, even after an earlier one refused.
        EXPECT_EQ(models.takeRequests(),
                  (std::vector<std::string>{"setBitrate 200 0", "setBitrate 200 1", "setBitrate 200 2"}));
        EXPECT_EQ(logTexts(gui), c.log);
        if (!c.refusing.empty()) {
            EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_ERROR);
            // The error box carries the same text as the last log entry.
            EXPECT_EQ(refusalBox(), c.log.back());
        }
        // Only the panels of adapters that took the rate are checked for 200 kHz.
        for (int k = 0; k < 3; ++k) {
            if (c.refusing.count(k)) continue;
            EXPECT_EQ(shell->findAdapterPanel(k)->bitrateKhz, 200) << k;
        }
    }
}

TEST_F(GuiSettingsFrameTest, TargetPowerReachesEveryAdapterAndTheLogNamesThoseThatRefused) {
    models.refusing = {1};
    modal.answer(wxID_OK);
    gui.setTargetPower(true, {0, 1, 2});
    EXPECT_EQ(models.takeRequests(),
              (std::vector<std::string>{"setTargetPower 1 0", "setTargetPower 1 1", "setTargetPower 1 2"}));
    EXPECT_EQ(logTexts(gui),
              (std::vector<std::string>{"Adapters 1,2,3: Target Power ON.", "Adapter 2: target power refused"}));
    EXPECT_EQ(refusalBox(), "Adapter 2: target power refused");
    // Adapter 1's panel stays off because the fake throws before reporting the power change, while
    // the other two report on.
    const std::vector<bool> shown = {shell->findAdapterPanel(0)->powerOn, shell->findAdapterPanel(1)->powerOn,
                                     shell->findAdapterPanel(2)->powerOn};
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
