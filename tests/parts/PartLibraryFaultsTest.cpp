// Our part library on the stand-in bench where a user strays from the plain
// road: a chip erase cancelled midway, the operation that follows it, and
// ranges that end beyond the part. The bench runs on its modelled clock
// (scale 0), so a chip stays busy exactly as long as its calls and sleeps say.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/parts/PartsOnBench.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint32_t VELKIN = 1100000001;
constexpr std::uint32_t TAMSEL = 2200000001;

const char* const BUSY = "Target device busy bit is set.  This may be due to a previous operation that was cancelled.";

std::string pattern(std::uint32_t length) {
    std::string bytes(length, '\0');
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 37 + i / 251) & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> asBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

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

// The chip's address wraps at its end: an erase past it would clear the
// chip's start, a verify past it would compare the image's tail with it.
// Both are refused before anything reaches the chip, as Program refuses.
TEST(RangeBeyondThePart, EraseAndVerifyAreRefusedWithTheChipUntouched) {
    struct Case {
        const char* part;
        std::string bench;
        std::uint32_t serial;
        int slot;
        const char* erase;
        const char* verify;
        char erased;
    };
    const std::string velkin = "scale 0\nadapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\nchip 25x640\n";
    const Case cases[] = {
        {"25x640", velkin, VELKIN, 1,
         "The erase range does not fit the part: 32 bytes from address 0x1FF0 end beyond its capacity of 8192 bytes.  "
         "Nothing was erased.",
         "The data does not fit the part: 8193 bytes from address 0x0 end beyond its capacity of 8192 bytes.  "
         "Nothing was verified.",
         '\x00'},
        {"24C256", velkin, VELKIN, 0,
         "The erase range does not fit the part: 32 bytes from address 0x7FF0 end beyond its capacity of 32768 bytes.  "
         "Nothing was erased.",
         "The data does not fit the part: 32769 bytes from address 0x0 end beyond its capacity of 32768 bytes.  "
         "Nothing was verified.",
         '\x00'},
        {"W25Q16JV", "scale 0\nadapter tamsel port=0 serial=2200000001 speed=high\nchip NOR16M ss=0\n", TAMSEL, 0,
         "The erase range does not fit the part: 32 bytes from address 0x1FFFF0 end beyond its capacity of 2097152 "
         "bytes.  Nothing was erased.",
         "The data does not fit the part: 2097153 bytes from address 0x0 end beyond its capacity of 2097152 bytes.  "
         "Nothing was verified.",
         '\xFF'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        FlashBench bench(c.bench);
        loadLibraryOnce(bench);
        ASSERT_TRUE(selectAtItsBitrate(bench, c.part)) << describe({}, bench.errors());
        const int index = indexOf(bench, c.serial);
        ASSERT_GE(index, 0);
        auto& sim = c.serial == VELKIN ? bench.velkin : bench.tamsel;
        const auto capacity = static_cast<std::uint32_t>(bench.flash.getCapacity());
        const std::string held = pattern(capacity);
        sim.writeChip(c.serial, c.slot, 0, asBytes(held));

        bench.flash.erase(capacity - 16, capacity + 16, {index});
        EXPECT_EQ(bench.waitFor({index})[index], (std::vector<int>{-16, 32, -15, FLASH_STATUS_FAILED, -10}));
        EXPECT_EQ(bench.errors(), std::vector<std::string>{std::string("flash -1 ") + c.erase});

        bench.flash.setDataImage(held + '\x01');
        bench.flash.verify({index});
        EXPECT_EQ(bench.waitFor({index})[index],
                  (std::vector<int>{-12, static_cast<int>(capacity + 1), -11, FLASH_STATUS_FAILED, -10}));
        EXPECT_EQ(bench.errors(),
                  (std::vector<std::string>{std::string("flash -1 ") + c.erase, std::string("flash -1 ") + c.verify}));
        EXPECT_TRUE(sim.readChip(c.serial, c.slot, 0, capacity) == asBytes(held)) << "the chip was changed";

        // Up to the last byte is fine, and leaves the chip's start alone.
        bench.flash.erase(capacity - 16, capacity, {index});
        const std::vector<int> list = bench.waitFor({index})[index];
        EXPECT_EQ(lastStatus(list), FLASH_STATUS_SUCCESS) << describe(list, bench.errors());
        EXPECT_TRUE(sim.readChip(c.serial, c.slot, capacity - 16, 16) == std::vector<std::uint8_t>(16, c.erased));
        EXPECT_TRUE(sim.readChip(c.serial, c.slot, 0, 4096) == asBytes(held.substr(0, 4096)));
    }
}
