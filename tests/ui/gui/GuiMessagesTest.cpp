/*
 * Exercises the gui's message path without a frame. Handlers and worker threads queue exceptions
 * tagged with an adapter index, -1 or -2, and flushMessages drains them into transactionLog. The
 * drain merges equal texts under one adapter prefix and may raise boxes, which the fixture answers
 * from replies queued in advance. Each box a test expects needs its answer queued before the call
 * that shows it, and the shown boxes are then checked by title, message and count. The same
 * fixture also covers the quit and abort questions, waiting for workers on quit, and exceptions
 * escaping the main loop.
 */
#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Application.h"
#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Application;
using ui::wx::_::_Gui;
using Exception = data::_::_Exception;

// Flattens the log into text and severity pairs, so a whole drain can be compared in one
// expectation.
std::vector<std::pair<std::string, int>> logLines(const _Gui& gui) {
    std::vector<std::pair<std::string, int>> lines;
    for (const TransactionLogEntry& entry : gui.transactionLog) lines.emplace_back(entry.text, entry.severity);
    return lines;
}

class GuiMessagesTest : public GuiTest {
protected:
    _Gui gui;
    FakeModels models{gui};
};

TEST_F(GuiMessagesTest, AdapterPrefixNamesSortedAdaptersCountingFromOne) {
    // Indices count from one and are sorted numerically, so {9, 10, 1} gives 2,10,11. A list
    // holding a negative, as {-1} or {-2, 3}, gives no prefix.
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{0}, "Adapter 1: "}, {{2, 0}, "Adapters 1,3: "}, {{9, 10, 1}, "Adapters 2,10,11: "}, {{-1}, ""}, {{-2, 3}, ""},
    };
    for (const auto& [adapters, prefix] : cases) {
        const std::vector<int> before = adapters;
        EXPECT_EQ(_Gui::adapterPrefix(adapters), prefix);
        // Sorting for the prefix must not reorder the caller's list.
        EXPECT_EQ(adapters, before);
    }
}

// One drain: equal texts become one line naming every adapter, lines come in
// byte order of their texts, the last severity of a text wins, and only
// errors tied to something other than -1 raise a box.
TEST_F(GuiMessagesTest, DrainGroupsEqualTextsAndRaisesOneBoxPerErrorText) {
    gui.queueMessage(Exception("Write failed at 0x0040", SEVERITY_ERROR), 1);
    gui.queueMessage(Exception("Write failed at 0x0040", SEVERITY_ERROR), 0);
    gui.queueMessage(Exception("Bitrate set", SEVERITY_WARNING), 2);
    gui.queueMessage(Exception("Parts folder: bad file", SEVERITY_ERROR), -1);
    // -2 gets no prefix, yet unlike -1 it does raise a box.
    gui.queueMessage(Exception("Unable to connect", SEVERITY_ERROR), -2);
    // The same text for the same adapter twice keeps both indices, giving "Adapters 4,4". The
    // later severity is INFO, so this text raises no box.
    gui.queueMessage(Exception("Mixed", SEVERITY_ERROR), 3);
    gui.queueMessage(Exception("Mixed", SEVERITY_INFO), 3);
    modal.answer(wxID_OK);
    modal.answer(wxID_OK);

    gui.flushMessages(false);

    EXPECT_EQ(logLines(gui), (std::vector<std::pair<std::string, int>>{
                                 {"Adapter 3: Bitrate set", SEVERITY_WARNING},
                                 {"Adapters 4,4: Mixed", SEVERITY_INFO},
                                 {"Parts folder: bad file", SEVERITY_ERROR},
                                 {"Unable to connect", SEVERITY_ERROR},
                                 {"Adapters 1,2: Write failed at 0x0040", SEVERITY_ERROR},
                             }));
    ASSERT_EQ(modal.shown().size(), 2u);
    // The boxes follow the same text order: Unable before Write.
    EXPECT_EQ(modal.shown()[0].message, "Unable to connect");
    EXPECT_EQ(modal.shown()[0].title, "Error");
    EXPECT_EQ(modal.shown()[1].message, "Adapters 1,2: Write failed at 0x0040");
    EXPECT_TRUE(gui.messageQueue.empty());

    // Nothing left: a second drain logs nothing.
    gui.flushMessages(false);
    EXPECT_EQ(gui.transactionLog.size(), 5u);
}

TEST_F(GuiMessagesTest, QuietDrainAndReportMessage) {
    gui.queueMessage(Exception("Verify failed", SEVERITY_ERROR), 0);
    // true drains quietly: the error is logged but no box is shown.
    gui.flushMessages(true);
    EXPECT_TRUE(modal.shown().empty());
    ASSERT_EQ(gui.transactionLog.size(), 1u);
    EXPECT_EQ(gui.transactionLog[0].text, "Adapter 1: Verify failed");

    // A connection error is told at once, in the log and a box.
    modal.answer(wxID_OK);
    // reportMessage skips the queue: it logs and shows the box at once.
    gui.reportMessage(Exception("Unable to connect to adapter OV1100-000001:\nopen failed.", SEVERITY_ERROR), -2);
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].message.find("Unable to connect"), 0u);
    EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_ERROR);
}

// A message queued from the box's nested event loop (here: its answer) waits
// for the next drain: not lost, not told twice.
TEST_F(GuiMessagesTest, MessageQueuedDuringADrainIsToldByTheNextOne) {
    gui.queueMessage(Exception("first", SEVERITY_ERROR), 0);
    // The answer callback runs inside the box's loop, so this queuing and the nested drain happen
    // during the outer drain.
    modal.answer([&](wxDialog&) {
        gui.queueMessage(Exception("second", SEVERITY_ERROR), 1);
        gui.flushMessages(false);  // nested drain: does nothing
        return wxID_OK;
    });
    gui.flushMessages(false);
    ASSERT_EQ(gui.transactionLog.size(), 1u);
    // The outer drain does not pick up the message queued during its own box; it stays queued for
    // the next drain.
    ASSERT_EQ(gui.messageQueue.size(), 1u);

    modal.answer(wxID_OK);
    gui.flushMessages(false);
    ASSERT_EQ(gui.transactionLog.size(), 2u);
    EXPECT_EQ(gui.transactionLog[1].text, "Adapter 2: second");
    EXPECT_TRUE(gui.messageQueue.empty());
}

TEST_F(GuiMessagesTest, LogIndicesCountFromZeroAgainAfterClear) {
    gui.log("a", SEVERITY_NONE);
    gui.log("b", SEVERITY_WARNING);
    EXPECT_EQ(gui.transactionLog[1].index, 1);
    gui.clearLog();
    EXPECT_TRUE(gui.transactionLog.empty());
    gui.log("c", SEVERITY_INFO);
    EXPECT_EQ(gui.transactionLog[0].index, 0);
    EXPECT_EQ(gui.transactionLog[0].text, "c");
}

TEST_F(GuiMessagesTest, ShowErrorLogsWithPrefixAndBoxesOnlyForAnAdapter) {
    // -1 logs without a box; the text gets a final period, and index 1 is named Adapter 2.
    gui.showError("No answer", -1);
    EXPECT_TRUE(modal.shown().empty());
    modal.answer(wxID_OK);
    gui.showError("No answer", 1);
    EXPECT_EQ(logLines(gui), (std::vector<std::pair<std::string, int>>{{"No answer.", SEVERITY_ERROR},
                                                                       {"Adapter 2: No answer.", SEVERITY_ERROR}}));
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].message, "Adapter 2: No answer.");
}

// Workers queue messages and lose adapters while the main thread drains:
// every message is logged exactly once, every removal is completed.
TEST_F(GuiMessagesTest, ConcurrencyWorkersQueueWhileTheMainThreadDrains) {
    constexpr int WORKERS = 4;
    constexpr int MESSAGES = 300;
    // Each slot starts at a nonzero 7, so the final check shows that every removal set its slot to
    // 0.
    gui.adapterIds.assign(WORKERS, 7);
    gui.connectedAdapterCount = WORKERS;
    std::atomic<int> running{WORKERS};
    std::vector<std::thread> workers;
    for (int w = 0; w < WORKERS; ++w) {
        workers.emplace_back([&, w] {
            for (int m = 0; m < MESSAGES; ++m)
                gui.queueMessage(Exception("w" + std::to_string(w) + " m" + std::to_string(m), SEVERITY_WARNING), w);
            const auto info = FakeModels::adapter(w, 1000000u + static_cast<unsigned>(w));
            gui.onAdapterRemoved(&info, w);
            --running;
        });
    }
    // The main thread drains and reads adapter state while the workers run, so queuing and removal
    // overlap with both.
    while (running > 0) {
        gui.flushMessages(true);
        (void)gui.adapterPresent(0);
    }
    for (std::thread& worker : workers) worker.join();
    // A last drain after the join picks up whatever the loop left.
    gui.flushMessages(true);

    std::vector<int> seen(WORKERS * MESSAGES, 0);
    int removed = 0;
    for (const TransactionLogEntry& entry : gui.transactionLog) {
        int w = 0;
        int m = 0;
        // Message lines parse back to a worker and a number; the per-message counter catches both
        // lost and doubled lines.
        if (std::sscanf(entry.text.c_str(), "Adapter %*d: w%d m%d", &w, &m) == 2)
            ++seen[static_cast<std::size_t>(w * MESSAGES + m)];
        else if (entry.text.rfind("Removed ", 0) == 0)
            ++removed;
    }
    for (int count : seen) EXPECT_EQ(count, 1);
    EXPECT_EQ(removed, WORKERS);
    EXPECT_EQ(gui.connectedAdapterCount, 0);
    EXPECT_EQ(gui.adapterIds, std::vector<int>(WORKERS, 0));
}

TEST_F(GuiMessagesTest, QuitAndAbortQuestionsAreYesOnlyOnYes) {
    for (int answer : {wxID_YES, wxID_NO, wxID_CANCEL}) {
        // Two answers per round, one for each question, so three rounds show six boxes; only Yes
        // counts as agreement.
        modal.answer(answer);
        modal.answer(answer);
        EXPECT_EQ(gui.confirmQuit(), answer == wxID_YES);
        EXPECT_EQ(gui.confirmAbort(), answer == wxID_YES);
    }
    ASSERT_EQ(modal.shown().size(), 6u);
    EXPECT_EQ(modal.shown()[0].title, "Quit Kestrane");
    EXPECT_EQ(modal.shown()[0].message, "Quit Application - Are you sure?");
    // The quit question does not default to Yes.
    EXPECT_TRUE(modal.shown()[0].style & wxNO_DEFAULT);
    EXPECT_EQ(modal.shown()[1].title, "Flash");
    EXPECT_EQ(modal.shown()[1].message, "There are operations in progress.\nAbort them and Exit?");
}

TEST_F(GuiMessagesTest, QuitCancelsAndWaitsForRunningWorkers) {
    // Before any extra slots are connected, cancelOperations simply reaches the fake.
    gui.cancelOperations();
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"cancelOperations"});

    // A worker that ends a moment after the cancel.
    std::atomic<int> running{1};
    // Connected last, so its answer is the signal's.
    boost::signals2::scoped_connection count = gui.sigGetRunningCount.connect([&] { return running.load(); });
    boost::signals2::scoped_connection cancel = gui.sigCancelOperations.connect([&] {
        std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            running = 0;
        }).detach();
    });
    // quit() cancels, then returns only once the running count reads 0, which the detached thread
    // sets after 30 ms.
    gui.quit();
    EXPECT_EQ(running.load(), 0);
}

// An exception escaping an event handler becomes one queued error tied to no
// adapter; a second one is told the same way, and neither raises a box.
TEST_F(GuiMessagesTest, EscapedExceptionsAreLoggedWithoutABox) {
    // The application's handler reaches the gui through this global, which is cleared again at the
    // end.
    ui::wx::_::theGui = &gui;
    wxAppConsole* const testApp = wxApp::GetInstance();
    // Constructing the application changes the global app instance, so the test's instance is
    // restored at once and again after delete.
    auto* app = new _Application;
    wxApp::SetInstance(testApp);
    for (int k = 0; k < 2; ++k) {
        try {
            if (k == 0) throw Exception("Bad length", SEVERITY_ERROR);
            throw 42;
        } catch (...) {
            // Returning true keeps the main loop running.
            EXPECT_TRUE(app->OnExceptionInMainLoop());
        }
    }
    delete app;
    wxApp::SetInstance(testApp);
    ui::wx::_::theGui = nullptr;
    gui.flushMessages(false);
    // Byte order puts "Caught of" before "Caught:", since a space sorts before a colon; the thrown
    // int gets the unknown-type text.
    EXPECT_EQ(logLines(gui), (std::vector<std::pair<std::string, int>>{
                                 {"Unhandled Exception Caught of unknown type", SEVERITY_ERROR},
                                 {"Unhandled Exception Caught: Bad length", SEVERITY_ERROR},
                             }));
    EXPECT_TRUE(modal.shown().empty());
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
