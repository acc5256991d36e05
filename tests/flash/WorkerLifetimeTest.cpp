// Clearing, replacing or quitting while workers run waits for them, and
// destroying the model with workers running frees nothing they still use
// (the sanitizer builds catch a use after free).

#include <gtest/gtest.h>

#include "tests/support/FlashBench.h"
#include "tests/flash/TestParts.h"

namespace orvanta::kestrane::gui::tests {
namespace {

// Two high-speed tamsel adapters, indices 0 and 1, each carrying one NOR16M chip on ss=0.
const char* const TWO_NOR = R"(scale 0.001
adapter tamsel port=0 serial=2200000001 speed=high
chip NOR16M ss=0
adapter tamsel port=1 serial=2200000002 speed=high
chip NOR16M ss=0
)";

class WorkerLifetimeTest : public ::testing::Test {
protected:
    // Each handler counts its question; the abort question returns answer, so a test sets answer
    // to false before starting the work to refuse the abort.
    void SetUp() override {
        bench = std::make_unique<FlashBench>(TWO_NOR);
        ASSERT_TRUE(bench->loadParts(TEST_PARTS));
        ASSERT_TRUE(bench->select("T-NOR16M", 8000));
        bench->flash.sigConfirmAbort.connect([this] {
            ++abortQuestions;
            return answer;
        });
        bench->flash.sigConfirmQuit.connect([this] {
            ++quitQuestions;
            return true;
        });
        // quitSeenRunning snapshots the running count at the moment sigQuit fires; it stays -1
        // when sigQuit never fires.
        bench->flash.sigQuit.connect([this] { quitSeenRunning = bench->flash.getRunningCount(); });
        // The cancel request is routed back to the model's own cancelOperations, so asking to
        // cancel actually stops the workers here.
        bench->flash.sigCancelOperations.connect([this] { bench->flash.cancelOperations(); });
        bench->flash.sigPartCleared.connect([this] { ++cleared; });
    }

    // Programs a 1 MiB image on both adapters, then waits for progress on adapter 0 so the workers
    // are running before the test acts.
    void startLongProgram() {
        bench->flash.setDataImage(patternImage(1024 * 1024));
        bench->flash.program({0, 1}, 0, true, true);
        ASSERT_TRUE(bench->waitForProgress(0));
    }

    std::unique_ptr<FlashBench> bench;
    bool answer = true;
    int abortQuestions = 0;
    int quitQuestions = 0;
    int quitSeenRunning = -1;
    int cleared = 0;
};

TEST_F(WorkerLifetimeTest, ClearingThePartCancelsAndWaitsForTheWorkers) {
    startLongProgram();
    bench->flash.clearPart();
    EXPECT_EQ(abortQuestions, 1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(bench->flash.getRunningCount(), 0);
    Lists lists;
    bench->flash.getProgress(&lists);
    // Both adapters end with a well-formed progress list whose last status is an abort.
    for (int a : {0, 1}) {
        EXPECT_EQ(grammarProblem(lists[a]), "");
        EXPECT_EQ(lastStatus(lists[a]), FLASH_STATUS_ABORTED);
    }
    EXPECT_EQ(bench->flash.getCapacity(), 0);
}

TEST_F(WorkerLifetimeTest, ClearingRefusedLeavesThePartAndTheWorkers) {
    answer = false;
    startLongProgram();
    bench->flash.clearPart();
    EXPECT_EQ(cleared, 0);
    // getCapacity still reports the selected part's size, so the refused clear left the part in
    // place.
    EXPECT_EQ(bench->flash.getCapacity(), 2 * 1024 * 1024);
    // Cancel and wait so the test ends with no workers still running.
    bench->flash.cancelOperations();
    bench->waitFor({0, 1});
}

TEST_F(WorkerLifetimeTest, SelectingAnotherPartWaitsForTheRunningOperation) {
    bench->flash.setDataImage(patternImage(64 * 1024));
    bench->flash.program({0, 1}, 0, true, true);
    // selectPart is called while the 64 KiB program is in flight; the checks below show it waited
    // for the operation, which finished with success on both adapters instead of being aborted.
    ASSERT_TRUE(bench->flash.selectPart("T-25x640"));
    EXPECT_EQ(bench->flash.getRunningCount(), 0);
    Lists lists;
    bench->flash.getProgress(&lists);
    for (int a : {0, 1}) EXPECT_EQ(lastStatus(lists[a]), FLASH_STATUS_SUCCESS) << testing::PrintToString(lists[a]);
}

TEST_F(WorkerLifetimeTest, QuitWhileRunningClosesAdaptersOnlyAfterTheWorkersEnded) {
    startLongProgram();
    // With workers running, quitting asks the abort question rather than the quit question, and
    // sigQuit fires only once the running count has reached zero.
    bench->flash.requestQuit();
    EXPECT_EQ(abortQuestions, 1);
    EXPECT_EQ(quitQuestions, 0);
    EXPECT_EQ(quitSeenRunning, 0);
}

TEST_F(WorkerLifetimeTest, DestroyingTheModelWithWorkersRunning) {
    startLongProgram();
    bench.reset();  // must wait for the workers before the model and the device model go
    SUCCEED();
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
