/*
 * Drives the gui's operation flow against the fake models with no frame. beginProgram and
 * beginErase log a begin line and send a request that the fake records, where takeRequests can
 * read it back. pollProgress feeds each adapter's scripted progress until its adapterDone entry is
 * set. onOperationsComplete writes the summary lines and raises the boxes for failures. The checks
 * compare log texts, their order and severity, and the recorded requests.
 */
#include <algorithm>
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

class GuiOperationsTest : public GuiTest {
protected:
    std::vector<std::string> texts() const { return logTexts(gui); }
    // Index of the first line equal to text, or the line count when it is absent, so position(x) <
    // size means present and two positions compare order.
    std::ptrdiff_t position(const std::string& text) const {
        const std::vector<std::string> lines = texts();
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    }

    _Gui gui;
    FakeModels models{gui};
};

TEST_F(GuiOperationsTest, ProgramBeginLineNamesEraseAndVerify) {
    struct Case {
        bool noErase;
        bool verify;
        const char* line;
    };
    const Case cases[] = {
        {true, false, "Adapter 1: Program Target begin."},
        {false, false, "Adapter 1: Program Target begin, with Erase."},
        {false, true, "Adapter 1: Program Target begin, with Erase and Verify."},
        {true, true, "Adapter 1: Program Target begin, with Verify."},
    };
    for (const Case& c : cases) {
        // The last two fields of each request follow noErase, then verify, as 0 or 1, so {true,
        // false} gives "program [0] 0 1 0".
        gui.beginProgram({0}, 0, 64, c.noErase, c.verify);
        EXPECT_EQ(gui.transactionLog.back().text, c.line);
    }
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"program [0] 0 1 0", "program [0] 0 0 0",
                                                               "program [0] 0 0 1", "program [0] 0 1 1"}));
}

TEST_F(GuiOperationsTest, PartialSectorQuestionSuspendsPollingAndNoStartsNothing) {
    models.partialSectors = true;
    // The question is shown while polling is suspended; No must lift the suspension again and send
    // nothing.
    modal.answer([&](wxDialog&) {
        EXPECT_TRUE(gui.pollingSuspended);
        return wxID_NO;
    });
    gui.beginErase(16, 4096, {0, 1});
    EXPECT_FALSE(gui.pollingSuspended);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Adapters 1,2: Erase begin.", "Erase operation aborted by user."}));
    EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_WARNING);
    EXPECT_TRUE(models.takeRequests().empty());
    EXPECT_EQ(modal.shown().at(0).title, "Flash");

    modal.answer(wxID_YES);
    gui.beginErase(16, 4096, {0, 1});
    // Yes logs the widening, and the erase request carries the given start, length and adapters.
    EXPECT_EQ(gui.transactionLog.back().text, "Erase range expanded to next sector boundary.");
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"erase 16 4096 [0,1]"});
}

// Program + Verify on three adapters: one verifies, one fails its write (and
// its worker reported why), one is aborted.
TEST_F(GuiOperationsTest, ProgramVerifyOnThreeAdaptersOneFailingOneAborted) {
    gui.adapterIds = {11, 12, 13};
    gui.prepareProgressTracking({0, 1, 2});
    models.progress = {
        {-16, 1024, 1024, -15, -4, -14, 1024, 1024, -13, -4, -12, 1024, 1024, -11, -4, -10},
        {-16, 1024, 1024, -15, -4, -14, 1024, 512, -13, -2, -10},
        {-16, 1024, 1024, -15, -4, -14, 1024, 256, -13, -1, -10},
    };
    gui.queueMessage(Exception("Write timed out at 0x0200", SEVERITY_ERROR), 1);
    modal.answer(wxID_OK);
    modal.answer(wxID_OK);
    // At most 20 polls, stopping once every adapter is done.
    for (int poll = 0;
         poll < 20 && !std::all_of(gui.adapterDone.begin(), gui.adapterDone.end(), [](bool d) { return d; }); ++poll)
        gui.pollProgress();

    const std::vector<std::string> lines = texts();
    for (const char* line : {"Adapter 1: Erase succeeded.", "Adapter 1: Write succeeded.",
                             "Adapter 1: Verify succeeded.", "Adapter 2: Write failed.", "Adapter 3: Write aborted."})
        EXPECT_LT(position(line), static_cast<std::ptrdiff_t>(lines.size())) << line;
    // The worker's queued error is logged before its adapter's failure line.
    EXPECT_LT(position("Adapter 2: Write timed out at 0x0200"), position("Adapter 2: Write failed."));
    EXPECT_EQ(gui.transactionLog[static_cast<std::size_t>(position("Adapter 2: Write failed."))].severity,
              SEVERITY_ERROR);
    EXPECT_EQ(gui.transactionLog[static_cast<std::size_t>(position("Adapter 1: Write succeeded."))].severity,
              SEVERITY_NONE);
    ASSERT_GE(lines.size(), 4u);
    // The summary lists the failure and the abort before the success.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"Operation Complete.", "Summary: Adapter 2: Write failed.",
                                        "Summary: Adapter 3: Write aborted.", "Summary: Adapter 1: succeeded."}));
    // The worker's error raised no box of its own: the two come with the summary.
    ASSERT_EQ(modal.shown().size(), 2u);
    // Only the failure's box adds the pointer to the transaction log.
    EXPECT_EQ(modal.shown()[0].message, "Adapter 2: Write failed.\r\n\r\nCheck transaction log for more details.");
    EXPECT_EQ(modal.shown()[1].message, "Adapter 3: Write aborted.");
}

TEST_F(GuiOperationsTest, SummaryOfEqualOutcomesNamesAllAdaptersInOneLine) {
    StateResultMap outcome;
    // Adapters 1 and 0 are stored unsorted and come out as "Adapters 1,2".
    outcome[StatePair(PROGRAM_STATE_VERIFY_END, FLASH_STATUS_SUCCESS)] = {1, 0};
    outcome[StatePair(PROGRAM_STATE_VERIFY_END, FLASH_STATUS_VERIFY_FAILED)] = {2};
    modal.answer(wxID_OK);
    gui.onOperationsComplete(outcome, 1024);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Operation Complete.", "Summary: Adapters 1,2: succeeded.",
                                                 "Summary: Adapter 3: Verify failed."}));
    ASSERT_EQ(modal.shown().size(), 1u);
    // Only the failed verify raises a box.
    EXPECT_EQ(modal.shown()[0].message, "Adapter 3: Verify failed.");
}

TEST_F(GuiOperationsTest, NoPollWhileSuspended) {
    gui.adapterIds = {11};
    gui.prepareProgressTracking({0});
    models.progress = {{-18, 256, 256, -17, -5, -10}};
    // A suspended poll reads nothing, so the adapter stays not done; five polls then finish its
    // short script.
    gui.pollingSuspended = true;
    gui.pollProgress();
    EXPECT_FALSE(gui.adapterDone[0]);
    gui.pollingSuspended = false;
    for (int poll = 0; poll < 5; ++poll) gui.pollProgress();
    EXPECT_TRUE(gui.adapterDone[0]);
    EXPECT_EQ(gui.transactionLog.front().text, "Adapter 1: Read succeeded.");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
