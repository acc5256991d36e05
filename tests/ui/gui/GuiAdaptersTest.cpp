/*
 * Tests of the GUI object's adapter bookkeeping, run with no frame: a _Gui with FakeModels
 * connected to it, and assertions read from its transaction log. The tests cover connecting and
 * re-opening an adapter, a failure while a new adapter is shown, removals that are completed when
 * messages are drained, and target power sent to every adapter. Messages raised on these paths
 * wait in a queue and reach the log or a dialog only when flushMessages runs, so each test drains
 * before it checks the log.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/gui/LogTexts.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Gui;
using Exception = data::_::_Exception;

class GuiAdaptersTest : public GuiTest {
protected:
    // The texts of the gui's transaction log entries, in log order, as compared against whole
    // expected lists below.
    std::vector<std::string> texts() const { return logTexts(gui); }

    _Gui gui;
    // Declared after gui, so it is built with a live gui and destroyed before it.
    FakeModels models{gui};
};

// The index argument 2 grows adapterIds to three slots and fills the unused ones with 0. A second
// connect with the re-open flag set logs the new USB speed but leaves the count at 1. Its warning
// appears only after the drain, and no dialog is shown.
TEST_F(GuiAdaptersTest, ConnectingGrowsTheIdsAndAReopenOnlyWarns) {
    auto info = FakeModels::adapter(3, 1100000004);
    info.highSpeed = 1;
    gui.onAdapterConnected(info, 2, false);
    EXPECT_EQ(gui.adapterIds, (std::vector<int>{0, 0, 1100000004}));
    EXPECT_EQ(gui.connectedAdapterCount, 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Connected to Velkin I2C/SPI at index 3 OV1100-000004 (USB 2.0)."});

    info.highSpeed = 0;
    gui.onAdapterConnected(info, 2, true);
    EXPECT_EQ(gui.connectedAdapterCount, 1);
    EXPECT_EQ(gui.transactionLog.back().text, "Connected to Velkin I2C/SPI at index 3 OV1100-000004 (USB 1.1).");
    gui.flushMessages(false);
    EXPECT_EQ(gui.transactionLog.back().text,
              "Adapter 3: Adapter already open; closing adapter first before re-opening.");
    EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_WARNING);
    EXPECT_TRUE(modal.shown().empty());
}

// The device model calls onAdapterConnected inside its opening of the adapter:
// a failure while the adapter is shown is told, never thrown back into it.
TEST_F(GuiAdaptersTest, FailureWhileShowingANewAdapterIsQueuedNotThrown) {
    // The power query throws during the connect. The exception must not leave onAdapterConnected,
    // the adapter still counts as connected, and once the queued message is drained and answered
    // the log holds exactly one line.
    boost::signals2::scoped_connection failing = gui.sigGetTargetPower.connect(
        [error = Exception("Communication error", SEVERITY_ERROR)](int) -> bool { throw error; });
    EXPECT_NO_THROW(gui.onAdapterConnected(FakeModels::adapter(0, 1100000001), 0, false));
    EXPECT_EQ(gui.connectedAdapterCount, 1);
    // The reply is queued before the drain shows the dialog, so the dialog returns at once.
    modal.answer(wxID_OK);
    gui.flushMessages(false);
    EXPECT_EQ(texts(), std::vector<std::string>{"Adapter 1: Communication error"});
}

TEST_F(GuiAdaptersTest, RemovalsAreCompletedAtTheDrainAndTheLastOneDisconnects) {
    models.adapters = {FakeModels::adapter(0, 1100000001), FakeModels::adapter(1, 1100000002)};
    gui.sigConnectAdapters(models.adapters);
    ASSERT_EQ(gui.connectedAdapterCount, 2);
    gui.transactionLog.clear();

    // Lost on a worker: gone for progress at once, shown at the next drain.
    const auto lost = models.connected.at(1);
    models.connected.erase(1);
    gui.onAdapterRemoved(&lost, 1);
    // The removal counts at once for adapterPresent, but the log entry and the count change wait
    // for flushMessages.
    EXPECT_FALSE(gui.adapterPresent(1));
    EXPECT_TRUE(gui.transactionLog.empty());
    gui.flushMessages(true);
    EXPECT_EQ(texts(), std::vector<std::string>{"Removed Velkin I2C/SPI at index 2 OV1100-000002."});
    EXPECT_EQ(gui.connectedAdapterCount, 1);

    // Removing every adapter clears the ids and logs the remaining adapter's removal without a
    // drain.
    gui.removeAllAdapters();
    EXPECT_TRUE(gui.adapterIds.empty());
    EXPECT_EQ(gui.connectedAdapterCount, 0);
    EXPECT_EQ(gui.transactionLog.back().text, "Removed Velkin I2C/SPI at index 1 OV1100-000001.");
}

TEST_F(GuiAdaptersTest, TargetPowerGoesToEveryAdapterWhenOneFails) {
    int calls = 0;
    // This handler throws for adapter 1. All three adapters must still be called, and the log line
    // must still name all of them.
    boost::signals2::scoped_connection second = gui.sigSetTargetPower.connect([&](unsigned char, int adapter) {
        ++calls;
        if (adapter == 1) throw Exception("Communication error", SEVERITY_ERROR);
    });
    gui.setTargetPower(true, {2, 1, 0});
    EXPECT_EQ(calls, 3);
    // The indices {2, 1, 0} are logged one-based and sorted, as 1,2,3.
    EXPECT_EQ(gui.transactionLog.front().text, "Adapters 1,2,3: Target Power ON.");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
