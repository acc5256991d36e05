// Our part library on the stand-in bench where a user strays from the plain
// road: a chip erase cancelled midway, and the operation that follows it.
// The bench runs on its modelled clock (scale 0), so a chip stays busy
// exactly as long as its calls and sleeps say.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/parts/PartsOnBench.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint32_t TAMSEL = 2200000001;

const char* const BUSY = "Target device busy bit is set.  This may be due to a previous operation that was cancelled.";

// The delays that the adapter carried out, in order.
std::vector<std::string> delays(FlashBench& bench, std::uint32_t serial) {
    std::vector<std::string> found;
    for (const std::string& line : bench.tamsel.callTrace(serial))
        if (line.rfind("spi_queue_delay_ns", 0) == 0 || line.rfind("sleep_ms", 0) == 0) found.push_back(line);
    return found;
}

}  // namespace

// A chip erase of W25Q128JV polls every 2.1 s. The user cancels while the
// first poll waits, during its third slice of 0.1 s.
class CancelledChipErase : public ::testing::Test {
protected:
    CancelledChipErase() { loadLibraryOnce(bench); }

    // Starts the erase of the whole part, cancels it as the user does, and
    // returns its progress list.
    std::vector<int> eraseAndCancel() {
        bench.flash.sigSleep.connect([this](long, int) {
            if (++sleeps == 3) bench.flash.cancelOperations();
        });
        bench.tamsel.clearTrace(TAMSEL);
        bench.flash.erase(0, static_cast<std::uint32_t>(capacity()), {index});
        return bench.waitFor({index})[index];
    }

    int capacity() const { return static_cast<int>(bench.flash.getCapacity()); }

    FlashBench bench{"scale 0\nadapter tamsel port=0 serial=2200000001 speed=high\nchip NOR128M ss=0\n"};
    const int index = indexOf(bench, TAMSEL);
    int sleeps = 0;  // on the worker
};

TEST_F(CancelledChipErase, EndsAfterTheSliceInWhichTheCancelCame) {
    ASSERT_TRUE(selectAtItsBitrate(bench, "W25Q128JV")) << describe({}, bench.errors());
    const std::vector<int> list = eraseAndCancel();
    EXPECT_EQ(list, (std::vector<int>{-16, capacity(), capacity() / 64, -15, FLASH_STATUS_ABORTED, -10}))
        << describe(list, bench.errors());
    EXPECT_EQ(delays(bench, TAMSEL), std::vector<std::string>(3, "spi_queue_delay_ns 100000000"));
    EXPECT_TRUE(bench.errors().empty()) << bench.errors().front();
}

// The chip is still erasing, so the read that follows is told so, rather
// than that no part is there.
TEST_F(CancelledChipErase, TheNextOperationFindsThePartBusy) {
    ASSERT_TRUE(selectAtItsBitrate(bench, "W25Q128JV")) << describe({}, bench.errors());
    ASSERT_EQ(lastStatus(eraseAndCancel()), FLASH_STATUS_ABORTED);
    std::string out;
    bench.flash.read(&out, index);
    EXPECT_EQ(bench.waitFor({index})[index], (std::vector<int>{-18, capacity(), -17, FLASH_STATUS_FAILED, -10}));
    EXPECT_EQ(bench.errors(), std::vector<std::string>{"flash " + std::to_string(index) + " " + BUSY});
}
