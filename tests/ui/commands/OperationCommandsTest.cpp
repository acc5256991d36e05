// The operation commands of the main frame: what each starter checks and in
// which order, what it hands on, the capacity question, Abort and the
// all-adapter target power.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/commands/CommandsFixture.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

class OperationsTest : public CommandsTest {
protected:
    // Adapters 0 .. n-1 present, configured and ticked, a part of `capacity`
    // bytes, `bytes` in the buffer.
    void ready(int adapters, long capacity, const std::string& bytes) {
        // Each pass ticks panel i and grows adapterIds by one, so index i maps to id 1000000 + i.
        // Example: ready(2, …) leaves ids {1000000, 1000001} and two ticked panels.
        for (int i = 0; i < adapters; ++i) {
            addPanel(i)->selectCheckBox->SetValue(true);
            gui.adapterIds.resize(i + 1);
            gui.adapterIds[i] = 1000000 + i;
        }
        models.capacity = capacity;
        setData(bytes);
        // Drains what setData and the panels queued, so started() afterwards sees only the
        // requests of the command under test.
        models.takeRequests();
    }
    bool busy() const { return shell->commandState & w::COMMAND_FLAG_BUSY; }

    // The starter requests after the log and progress lines the user
    // interface adds.
    std::vector<std::string> started() {
        // rfind(prefix, 0) == 0 is a starts-with test. Only starter, cancel and power requests are
        // kept, whatever else the command logs.
        std::vector<std::string> kept;
        for (const std::string& line : models.takeRequests()) {
            if (line.rfind("program", 0) == 0 || line.rfind("verify", 0) == 0 || line.rfind("read", 0) == 0 ||
                line.rfind("erase", 0) == 0 || line.rfind("setDataImage", 0) == 0 || line.rfind("cancel", 0) == 0 ||
                line.rfind("setTargetPower", 0) == 0)
                kept.push_back(line);
        }
        return kept;
    }
};

TEST_F(OperationsTest, EachStarterReportsTheFirstMissingThingAndStartsNothing) {
    // One command with the three errors it can give, in the order it must check them: part first,
    // then data, then adapter.
    struct Case {
        int id;
        const char* noPart;
        const char* noData;  // null: no such check
        const char* noAdapter;
    };
    const Case cases[] = {
        {S::ID_PROGRAM_VERIFY, "Please select a Memory device.", "No Data to Program.",
         "Please select one or more adapters to program."},
        {S::ID_TOOL_PROGRAM, "Please select a Memory device.", "No Data to Program.",
         "Please select one or more adapters to program."},
        {S::ID_PROGRAM_NO_ERASE, "Please select a Memory device.", "No Data to Program.",
         "Please select one or more adapters to program."},
        {S::ID_VERIFY, "Please select a Flash device.", "No Data to Verify.",
         "Please select one or more adapters to verify."},
        {S::ID_TOOL_READ, "Please select a Memory device.", nullptr, "Please select an adapter to read."},
        {S::ID_ERASE, "Please select a Memory device.", nullptr, "Please select one or more adapters to erase."},
    };
    // A panel that is present but unticked, so the adapter check still fails once a part and data
    // are set.
    addPanel(0)->selectCheckBox->SetValue(false);  // present but not ticked
    gui.adapterIds = {1000000};
    for (const Case& c : cases) {
        // The two tool ids arrive as toolbar events and the others as menu events, as the frame
        // receives them.
        const wxEventType type = c.id == S::ID_TOOL_PROGRAM || c.id == S::ID_TOOL_READ ? wxEVT_TOOL : wxEVT_MENU;
        // Each state fails exactly one check. Capacity 0 with "abc" must name the part, not the
        // data. 256 with no bytes must name the data. 256 with "abc" must name the adapter, since
        // the only panel is unticked.
        const std::pair<long, std::string> states[] = {{0, "abc"}, {256, ""}, {256, "abc"}};
        std::vector<std::string> expected;
        for (const auto& [capacity, bytes] : states) {
            // Read and erase have no data check, so they skip the empty-buffer state and expect
            // two messages, not three.
            if (!c.noData && bytes.empty()) continue;
            models.capacity = capacity;
            setData(bytes);
            // Closes the error box the command is expected to show.
            modal.answer(wxID_OK);
            command(c.id, type);
            expected.push_back(std::string("Error: ") + (capacity == 0   ? c.noPart
                                                         : bytes.empty() ? c.noData
                                                                         : c.noAdapter));
        }
        const std::vector<std::string> shown = messages();
        // Only the last expected.size() messages are compared, because earlier cases leave their
        // own messages in the log.
        EXPECT_EQ(std::vector<std::string>(shown.end() - expected.size(), shown.end()), expected) << c.id;
        EXPECT_EQ(started(), std::vector<std::string>{}) << c.id;
        EXPECT_FALSE(busy()) << c.id;
    }
}

TEST_F(OperationsTest, ProgramHandsTheSettledImageAndMarksTheFrameBusy) {
    ready(2, 256, "\x11\x22\x33");
    models.eraseBeforeWrite = true;
    shell->hexEditor->overwrite = 0;
    shell->hexEditor->cursor = 3;
    // In insert mode, with the cursor after the last byte, typing 'A' leaves a half-typed byte.
    // The expected "setDataImage 3" shows that it is not handed on as a fourth byte.
    shell->hexEditor->handleKey('A', false, false, false);  // a half-typed byte
    command(S::ID_PROGRAM_VERIFY, wxEVT_MENU);
    // Across this test, the program request's third number is 1 when no erase runs first, and its
    // last number is 1 when a verify follows.
    EXPECT_EQ(started(), (std::vector<std::string>{"setDataImage 3", "program [0,1] 0 0 1"}));
    EXPECT_TRUE(busy());
    EXPECT_TRUE(shell->progressTimer.IsRunning());
    // Ends the operation before the next starter runs.
    shell->operationFinished();

    const std::pair<int, const char*> entries[] = {{S::ID_PROGRAM, "program [0,1] 0 0 0"},
                                                   {S::ID_TOOL_PROGRAM_NO_ERASE, "program [0,1] 0 1 0"},
                                                   {S::ID_TOOL_PROGRAM_VERIFY, "program [0,1] 0 0 1"}};
    for (const auto& [id, line] : entries) {
        command(id, id == S::ID_PROGRAM ? wxEVT_MENU : wxEVT_TOOL);
        EXPECT_EQ(started(), (std::vector<std::string>{"setDataImage 3", line})) << id;
        shell->operationFinished();
    }
    // A part that needs no erase before writing is never erased first.
    models.eraseBeforeWrite = false;
    // The same command now expects the no-erase field set, because the part needs no erase before
    // writing.
    command(S::ID_PROGRAM_VERIFY, wxEVT_MENU);
    EXPECT_EQ(started(), (std::vector<std::string>{"setDataImage 3", "program [0,1] 0 1 1"}));
}

TEST_F(OperationsTest, DataBeyondTheCapacityIsCutOnlyWhenTheUserAgrees) {
    // Six bytes against a capacity of 4, so each starter must ask before cutting.
    ready(1, 4, "abcdef");
    // Cancel on the question must leave nothing started and the frame idle.
    modal.answer(wxID_CANCEL);
    command(S::ID_PROGRAM, wxEVT_MENU);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Question: Data size 6 exceeds target memory capacity 4.Should only the first 4 bytes "
                              "be used?"}));
    EXPECT_EQ(started(), std::vector<std::string>{});
    EXPECT_FALSE(busy());

    modal.answer(wxID_OK);
    command(S::ID_VERIFY, wxEVT_MENU);
    // After OK, only the first 4 bytes are handed on. The buffer itself keeps all six, as the next
    // check shows.
    EXPECT_EQ(started(), (std::vector<std::string>{"setDataImage 4", "verify [0]"}));
    EXPECT_EQ(data(), "abcdef");
    shell->operationFinished();

    setData("abcd");  // exactly the capacity: no question
    command(S::ID_PROGRAM, wxEVT_MENU);
    EXPECT_EQ(started(), (std::vector<std::string>{"setDataImage 4", "program [0] 0 1 0"}));
    // Two questions in all, from the cancelled program and the verify. The 4-byte buffer added
    // none.
    EXPECT_EQ(modal.shown().size(), 2u);
}

TEST_F(OperationsTest, ReadAndEraseHandNoImage) {
    ready(1, 512, "abc");
    command(S::ID_READ, wxEVT_MENU);
    EXPECT_EQ(started(), (std::vector<std::string>{"read 0"}));
    EXPECT_TRUE(busy());
    // Read hands no image but reserves room for the whole part, here at least 512 bytes.
    EXPECT_EQ(shell->readBuffer.capacity() >= 512, true);
    shell->operationFinished();

    // Cancels the Erase Parameters box, so no erase request is sent.
    modal.answer(wxID_CANCEL);
    command(S::ID_TOOL_ERASE, wxEVT_TOOL);
    EXPECT_EQ(started(), std::vector<std::string>{});
    EXPECT_FALSE(busy());

    modal.answer(wxID_OK);  // the whole part
    command(S::ID_ERASE, wxEVT_MENU);
    // Start 0 and length 512, the part's full capacity, on adapter 0.
    EXPECT_EQ(started(), (std::vector<std::string>{"erase 0 512 [0]"}));
    EXPECT_TRUE(busy());
    // The first box this test shows is the erase box the Cancel answered.
    EXPECT_EQ(modal.shown().at(0).title, "Erase Parameters");
}

TEST_F(OperationsTest, ReadWithSeveralAdaptersAsksWhichOne) {
    // With two ticked adapters, read must ask which adapter to use.
    ready(2, 512, "");
    modal.answer(wxID_CANCEL);
    command(S::ID_READ, wxEVT_MENU);
    EXPECT_EQ(started(), std::vector<std::string>{});
    EXPECT_FALSE(busy());
    // The chooser answers with a row index, and the read goes to adapter 1.
    modal.answer(1);  // the chooser's second row
    command(S::ID_READ, wxEVT_MENU);
    EXPECT_EQ(started(), (std::vector<std::string>{"read 1"}));
    EXPECT_TRUE(busy());
}

TEST_F(OperationsTest, AbortOnlyAsksToCancel) {
    ready(1, 512, "abc");
    command(S::ID_READ, wxEVT_MENU);
    // Drops the read request, so only the abort requests remain.
    models.takeRequests();
    command(S::ID_ABORT, wxEVT_MENU);
    command(S::ID_TOOL_ABORT, wxEVT_TOOL);
    EXPECT_EQ(started(), (std::vector<std::string>{"cancelOperations", "cancelOperations"}));
    // Abort only asks the adapters to cancel. The frame stays busy until the operation reports its
    // end.
    EXPECT_TRUE(busy());
}

TEST_F(OperationsTest, AllTargetPowerSwitchesEveryConnectedAdapterNotYetSo) {
    ready(3, 512, "");
    // Adapter 1 is unticked and still powered, while adapter 2 is already on and is skipped. The
    // expected requests therefore name 0 and 1 only.
    shell->findAdapterPanel(1)->selectCheckBox->SetValue(false);  // unticked: switched too
    shell->findAdapterPanel(2)->setPowerState(true);
    shell->statusText->SetLabel("Verify failed.");
    command(S::ID_ALL_POWER_ON);
    EXPECT_EQ(started(), (std::vector<std::string>{"setTargetPower 1 0", "setTargetPower 1 1"}));
    // Switching power also resets the status line to "Ready.".
    EXPECT_EQ(shell->statusText->GetLabel(), "Ready.");

    // With every adapter on, "all on" sends nothing. "All off" sends a request to all three.
    for (int i = 0; i < 3; ++i) shell->findAdapterPanel(i)->setPowerState(true);
    command(S::ID_ALL_POWER_ON);
    EXPECT_EQ(started(), std::vector<std::string>{});
    command(S::ID_ALL_POWER_OFF);
    EXPECT_EQ(started(), (std::vector<std::string>{"setTargetPower 0 0", "setTargetPower 0 1", "setTargetPower 0 2"}));
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
