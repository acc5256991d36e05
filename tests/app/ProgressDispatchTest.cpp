/*
 * Checks how the headless interface's progress poll turns snapshots of per-adapter integer lists
 * into begin, progress, end and complete events. DispatchFixture answers each progress request
 * with the snapshot the test set last, and routes the interface's operation signals back into its
 * own handlers so that every notification is recorded as an event line. prepareProgressTracking
 * must run with the adapter indices before the first poll. After that, polls run in sequence,
 * because the interface keeps a per-adapter position between them. A table of cases gives the
 * exact events for each poll, and further tests cover completion, a nested poll, a failing
 * handler, odd lists and the result summary's order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessUserInterface.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using Lists = std::vector<std::vector<int>>;
using Lines = std::vector<std::string>;

// The headless interface with its progress request answered by a snapshot
// that the test sets before each poll.
class DispatchFixture {
public:
    // The handlers capture this, so a fixture is used where it is built and is never copied or
    // moved.
    DispatchFixture() {
        // Copies the snapshot out on every request, so a poll sees whatever poll() stored just
        // before it.
        ui.sigGetProgress.connect([this](Lists* out) { *out = snapshot; });
        // Without these four connections the interface's notifications would reach no handler and
        // the event log would stay empty.
        ui.sigOperationBegin.connect([this](int a, DataProgramState s, int t) { ui.onOperationBegin(a, s, t); });
        ui.sigOperationProgress.connect(
            [this](int a, DataProgramState s, int t, int d) { ui.onOperationProgress(a, s, t, d); });
        ui.sigOperationEnd.connect(
            [this](int a, DataProgramState s, int d, int t, DataFlashStatus st) { ui.onOperationEnd(a, s, d, t, st); });
        ui.sigOperationsComplete.connect([this](const StateResultMap& r, int t) { ui.onOperationsComplete(r, t); });
    }

    // Stores the snapshot before polling because the poll asks for it, then drains the log so that
    // the result holds only this poll's events.
    Lines poll(const Lists& lists) {
        snapshot = lists;
        ui.pollProgress();
        return ui.takeEvents();
    }

    HeadlessUserInterface ui;
    Lists snapshot;
};

// One snapshot, with one list per adapter index, and the exact events that this poll must record,
// in order.
struct Poll {
    Lists lists;
    Lines expected;
};

// adapters are the indices handed to prepareProgressTracking, and each snapshot's outer list is
// indexed by them, so adapters {0, 2} need an empty list at index 1.
struct DispatchCase {
    const char* name;
    std::vector<int> adapters;
    std::vector<Poll> polls;
};

// Built once. In the complete-list case, poll 1 records only the begin and the aggregate progress
// for adapter -1 with 0 done. Poll 2 flushes and records the end with 4096 of 4096 done and status
// -4. Poll 3 records the completion with its summary. That is one step per poll, even though the
// whole list was present from the start. In the fewest-bytes case, adapters at 300 and 200 give an
// aggregate of 200.
const std::vector<DispatchCase>& dispatchCases() {
    static const std::vector<DispatchCase> cases = {
        {"begin and total only, the slot not pushed yet",
         {0},
         {{{{-14, 1000}}, {"begin 0 -14 1000", "progress -1 -14 1000 0"}}, {{{-14, 1000}}, {}}, {{{-14, 1000}}, {}}}},
        {"the running slot is read again at every poll",
         {0},
         {{{{-14, 1000, 300}}, {"begin 0 -14 1000", "progress -1 -14 1000 0"}},
          {{{-14, 1000, 300}}, {"progress 0 -14 1000 300", "progress -1 -14 1000 300"}},
          {{{-14, 1000, 700}}, {"progress 0 -14 1000 700", "progress -1 -14 1000 700"}}}},
        {"a complete list is told one boundary per poll",
         {0},
         {{{{-16, 4096, 4096, -15, -4, -10}}, {"begin 0 -16 4096", "progress -1 -16 4096 0"}},
          {{{-16, 4096, 4096, -15, -4, -10}}, {"flush quiet", "end 0 -15 4096 4096 -4"}},
          {{{-16, 4096, 4096, -15, -4, -10}}, {"complete 4096 {(-15,-4):[0]}"}}}},
        {"a phase that failed before its slot ends with done 0",
         {0},
         {{{{-12, 1000, -11, -2, -10}}, {"begin 0 -12 1000", "progress -1 -12 1000 0"}},
          {{{-12, 1000, -11, -2, -10}}, {"flush quiet", "end 0 -11 0 1000 -2"}},
          {{{-12, 1000, -11, -2, -10}}, {"complete 1000 {(-11,-2):[0]}"}}}},
        {"a marker without its argument waits and consumes nothing",
         {0},
         {{{{-14}}, {}},
          {{{-14, 500, 0, -13}}, {"begin 0 -14 500", "progress -1 -14 500 0"}},
          {{{-14, 500, 0, -13}}, {}},
          {{{-14, 500, 500, -13, -4}}, {"flush quiet", "end 0 -13 500 500 -4"}},
          {{{-14, 500, 500, -13, -4}}, {}},
          {{{-14, 500, 500, -13, -4, -10}}, {"complete 500 {(-13,-4):[0]}"}}}},
        {"the aggregate is the adapter in the earliest phase",
         {0, 1},
         {{{{-14, 1000, 100}, {-14, 1000, 1000, -13, -4, -12, 1000, 0}},
           {"begin 0 -14 1000", "begin 1 -14 1000", "progress -1 -14 1000 0"}},
          {{{-14, 1000, 100}, {-14, 1000, 1000, -13, -4, -12, 1000, 0}},
           {"progress 0 -14 1000 100", "flush quiet", "end 1 -13 1000 1000 -4", "progress -1 -14 1000 100"}},
          {{{-14, 1000, 100}, {-14, 1000, 1000, -13, -4, -12, 1000, 0}},
           {"progress 0 -14 1000 100", "begin 1 -12 1000", "progress -1 -14 1000 100"}},
          {{{-14, 1000, 100}, {-14, 1000, 1000, -13, -4, -12, 1000, 0}},
           {"progress 0 -14 1000 100", "progress 1 -12 1000 0", "progress -1 -14 1000 100"}}}},
        {"within one phase the aggregate carries the fewest bytes done",
         {0, 1},
         {{{{-14, 1000, 300}, {-14, 1000, 200}}, {"begin 0 -14 1000", "begin 1 -14 1000", "progress -1 -14 1000 0"}},
          {{{-14, 1000, 300}, {-14, 1000, 200}},
           {"progress 0 -14 1000 300", "progress 1 -14 1000 200", "progress -1 -14 1000 200"}}}},
        {"two begins of one phase: the later one's total wins the tie",
         {0, 1},
         {{{{-14, 1000}, {-14, 2000}}, {"begin 0 -14 1000", "begin 1 -14 2000", "progress -1 -14 2000 0"}}}},
        {"two adapters with an index gap complete together",
         {0, 2},
         {{{{-12, 10, 10, -11, -4, -10}, {}, {-12, 10, 10, -11, -4, -10}},
           {"begin 0 -12 10", "begin 2 -12 10", "progress -1 -12 10 0"}},
          {{{-12, 10, 10, -11, -4, -10}, {}, {-12, 10, 10, -11, -4, -10}},
           {"flush quiet", "end 0 -11 10 10 -4", "flush quiet", "end 2 -11 10 10 -4"}},
          {{{-12, 10, 10, -11, -4, -10}, {}, {-12, 10, 10, -11, -4, -10}}, {"complete 10 {(-11,-4):[0,2]}"}}}},
        {"completion waits for the last result marker",
         {0, 2},
         {{{{-16, 8, 8, -15, -4, -10}, {}, {-16, 8, 0}}, {"begin 0 -16 8", "begin 2 -16 8", "progress -1 -16 8 0"}},
          {{{-16, 8, 8, -15, -4, -10}, {}, {-16, 8, 0}},
           {"flush quiet", "end 0 -15 8 8 -4", "progress 2 -16 8 0", "progress -1 -16 8 0"}},
          {{{-16, 8, 8, -15, -4, -10}, {}, {-16, 8, 4, -15, -1, -10}}, {"flush quiet", "end 2 -15 4 8 -1"}},
          {{{-16, 8, 8, -15, -4, -10}, {}, {-16, 8, 4, -15, -1, -10}}, {"complete 8 {(-15,-4):[0] (-15,-1):[2]}"}}}},
        {"an operation without flags completes at the first poll", {}, {{{}, {"complete 0 {}"}}}},
    };
    return cases;
}

// Each case gets a fresh fixture so that no position carries over, and the traces name the case
// and the poll number when a line differs.
TEST(ProgressDispatch, SnapshotsGiveTheirNotifications) {
    for (const DispatchCase& c : dispatchCases()) {
        SCOPED_TRACE(c.name);
        DispatchFixture f;
        f.ui.prepareProgressTracking(c.adapters);
        // Polls run in table order because each one continues from where the previous one stopped.
        for (std::size_t i = 0; i < c.polls.size(); ++i) {
            SCOPED_TRACE("poll " + std::to_string(i + 1));
            EXPECT_EQ(f.poll(c.polls[i].lists), c.polls[i].expected);
        }
    }
}

// Only adapter 1 is tracked, so its list sits at index 1 behind an empty one. The three polls
// record begin, end and completion, after which the positions are cleared while results keeps the
// summary.
TEST(ProgressDispatch, CursorsAreEmptiedAtCompletionAndTheSummaryStays) {
    DispatchFixture f;
    f.ui.prepareProgressTracking({1});
    const Lists lists = {{}, {-18, 64, -17, -2, -10}};
    f.poll(lists);
    f.poll(lists);
    EXPECT_EQ(f.poll(lists), (Lines{"complete 64 {(-17,-2):[1]}"}));
    EXPECT_TRUE(f.ui.progressCursors.empty());
    EXPECT_EQ(HeadlessUserInterface::formatSummary(f.ui.results), "{(-17,-2):[1]}");
}

// A handler that runs a nested event loop can make the timer poll again on the
// main thread while a poll is under way: that poll must do nothing.
class NestingInterface : public HeadlessUserInterface {
public:
    // Runs a poll from inside the flush that the outer poll triggers before an end, and records
    // the positions on either side of it to show that the nested poll changed none.
    void flushMessages(bool quiet) override {
        HeadlessUserInterface::flushMessages(quiet);
        cursorsBefore = progressCursors;
        pollProgress();
        cursorsAfter = progressCursors;
    }
    std::vector<int> cursorsBefore, cursorsAfter;
};

// requests counts progress requests, so it also shows whether the nested poll asked for a snapshot
// at all.
TEST(ProgressDispatch, NestedPollOnTheMainThreadDoesNothing) {
    NestingInterface ui;
    Lists snapshot = {{-14, 10, 10, -13, -4, -10}};
    int requests = 0;
    ui.sigGetProgress.connect([&](Lists* out) {
        ++requests;
        *out = snapshot;
    });
    ui.sigOperationEnd.connect(
        [&](int a, DataProgramState s, int d, int t, DataFlashStatus st) { ui.onOperationEnd(a, s, d, t, st); });
    ui.prepareProgressTracking({0});
    ui.pollProgress();  // begin
    // Discards the begin poll's events so that only the second poll's events are checked.
    ui.takeEvents();
    ui.pollProgress();  // end, with the nested poll inside the flush
    EXPECT_EQ(ui.takeEvents(), (Lines{"flush quiet", "end 0 -13 10 10 -4"}));
    // Two requests for two outer polls means the nested poll returned before requesting anything.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(ui.cursorsBefore, ui.cursorsAfter);
    ui.pollProgress();  // the guard was lowered: the next poll decodes again
    EXPECT_EQ(requests, 3);
    // The end decoded in the second poll marked adapter 0 done.
    EXPECT_TRUE(ui.adapterDone[0]);
}

// This extra begin handler throws once, and it is connected after the fixture's recording handler.
TEST(ProgressDispatch, HandlerExceptionEndsThePollAndTheNextPollGoesOn) {
    DispatchFixture f;
    bool throwOnce = true;
    f.ui.sigOperationBegin.connect([&](int, DataProgramState, int) {
        if (throwOnce) {
            throwOnce = false;
            throw std::runtime_error("handler failed");
        }
    });
    f.ui.prepareProgressTracking({0});
    f.snapshot = {{-14, 20, 5}};
    // The exception leaves pollProgress and ends that poll.
    EXPECT_THROW(f.ui.pollProgress(), std::runtime_error);
    // Drops whatever was recorded before the throw.
    f.ui.takeEvents();
    // The begin was consumed before its notification failed: it is not told again.
    EXPECT_EQ(f.poll(f.snapshot), (Lines{"progress 0 -14 20 5", "progress -1 -14 20 5"}));
}

// Each list departs from the shape the cases use: some start mid-sequence, some hold only markers,
// one holds only positive values, one has a marker missing its argument, and one has more lists
// than tracked adapters. Four polls of each must read only within the lists, and no events are
// checked.
TEST(ProgressDispatch, ListsOutsideTheGrammarAreReadWithinBounds) {
    const std::vector<Lists> odd = {
        {{-11, -2, -10}}, {{-10}}, {{-10, -10}}, {{5, 6, 7}}, {{-13, -4}}, {{}, {}, {-12, 3, -11, -4, -10}},
    };
    for (const Lists& lists : odd) {
        DispatchFixture f;
        f.ui.prepareProgressTracking({0});  // fewer flags than lists in the last case
        for (int i = 0; i < 4; ++i) f.poll(lists);
    }
}

// Keys are inserted out of order with their insertion index as the value, so the string shows both
// the order and that each index stayed with its key.
TEST(ResultSummary, PairsOrderByPhaseThenStatus) {
    StateResultMap results;
    const std::vector<StatePair> keys = {{-11, -1}, {-13, -2}, {-11, -5}, {-17, -5}, {-15, -4}, {-11, -4}, {-11, -3}};
    for (std::size_t i = 0; i < keys.size(); ++i) results[keys[i]].push_back(static_cast<int>(i));
    // Ascending by first value, then by second value among equal first values, as the two
    // comparisons below also state.
    EXPECT_EQ(HeadlessUserInterface::formatSummary(results),
              "{(-17,-5):[3] (-15,-4):[4] (-13,-2):[1] (-11,-5):[2] (-11,-4):[5] (-11,-3):[6] (-11,-1):[0]}");
    EXPECT_TRUE(StatePair(-13, -1) < StatePair(-11, -5));
    EXPECT_FALSE(StatePair(-11, -4) < StatePair(-11, -4));
}

// Adapter 0 stays in its running slot for three polls while adapters 1 and 2 begin, end and report
// results. Adapter 0 ends on poll 4, and completion comes on poll 5.
TEST(ResultSummary, AdaptersAreListedInTheOrderTheirResultsWereDecoded) {
    DispatchFixture f;
    f.ui.prepareProgressTracking({0, 1, 2});
    const std::vector<int> ok = {-14, 4, 4, -13, -4, -10};
    const std::vector<int> running = {-14, 4, 1};
    f.poll({running, ok, ok});
    f.poll({running, ok, ok});
    f.poll({running, ok, ok});  // adapters 1 and 2 deliver their results
    f.poll({ok, ok, ok});       // adapter 0 leaves its slot and ends
    const Lines last = f.poll({ok, ok, ok});
    // [1,2,0] follows the order in which results were decoded, not the order of adapter indices.
    EXPECT_EQ(last, (Lines{"complete 4 {(-13,-4):[1,2,0]}"}));
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
