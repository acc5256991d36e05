// Erase ranges and program offsets on one part of each kind on the stand-in
// adapters: the whole chip is compared byte for byte afterwards, so a byte
// changed outside the range or the image shows.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/flash/TestParts.h"
#include "tests/support/FlashBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using L = std::vector<int>;

struct Kind {
    const char* name;
    const char* bench;
    const char* part;
    int kHz;
    std::uint32_t capacity;
    std::uint32_t sector;  // 0: erased byte by byte
    char erased;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

const Kind KINDS[] = {
    {"I2cEeprom", "scale 0.001\nadapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\n", "T-24C256", 400,
     32 * 1024, 0, '\x00'},
    {"SpiEeprom", "scale 0.001\nadapter velkin port=0 serial=1100000001\nchip 25x640\n", "T-25x640", 8000, 8 * 1024, 0,
     '\x00'},
    {"SpiNor", "scale 0.001\nadapter tamsel port=0 serial=2200000001 speed=high\nchip NOR16M ss=0\n", "T-NOR16M", 8000,
     2 * 1024 * 1024, 4096, '\xFF'},
};

class RangeTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        bench = std::make_unique<FlashBench>(GetParam().bench);
        ASSERT_TRUE(bench->loadParts(TEST_PARTS));
        ASSERT_TRUE(bench->select(GetParam().part, GetParam().kHz, {0}));
    }

    // The bytes an erase of [start, end) clears: a flash part erases every
    // sector the range touches, an empty range none.
    std::pair<std::uint32_t, std::uint32_t> erasedSpan(std::uint32_t start, std::uint32_t end) const {
        const std::uint32_t sector = GetParam().sector;
        if (start == end || sector == 0) return {start, end};
        return {start - start % sector, (end + sector - 1) / sector * sector};
    }

    std::string afterErase(std::string chip, std::uint32_t start, std::uint32_t end) const {
        const auto [first, last] = erasedSpan(start, end);
        std::fill(chip.begin() + first, chip.begin() + last, GetParam().erased);
        return chip;
    }

    std::unique_ptr<FlashBench> bench;
};

TEST_P(RangeTest, AnEmptyRangeErasesNothingWhereverItStarts) {
    const Kind& kind = GetParam();
    const std::string held = patternImage(kind.capacity, 3);
    struct Case {
        std::uint32_t start;
        std::uint32_t end;
    };
    const Case cases[] = {
        {0, 0},
        {100, 100},                              // within the first sector
        {5000, 5000},                            // within the second
        {kind.capacity - 1, kind.capacity - 1},  // within the last
        {kind.capacity, kind.capacity},          // at the end of the part
        {100, 300},                              // not empty, for contrast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("erase " + std::to_string(c.start) + ".." + std::to_string(c.end));
        bench->setChip(0, 0, held);
        const auto [first, last] = erasedSpan(c.start, c.end);
        const int total = static_cast<int>(last - first);
        EXPECT_EQ(bench->flash.hasPartialSectors(static_cast<int>(c.start), static_cast<int>(c.end)),
                  kind.sector != 0 && c.start != c.end);
        bench->flash.erase(c.start, c.end, {0});
        const Lists lists = bench->waitFor({0});
        EXPECT_EQ(lists[0], (L{-16, total, total, -15, -4, -10}));
        EXPECT_EQ(bench->chipDiffers(0, 0, afterErase(held, c.start, c.end)), "");
        EXPECT_TRUE(bench->errors().empty()) << testing::PrintToString(bench->errors());
    }
}

// A program with verify compares the image with the bytes where it was
// written; a verify on its own compares from address 0.
TEST_P(RangeTest, AProgramWithVerifyAtAnOffsetVerifiesWhereItWrote) {
    const Kind& kind = GetParam();
    const std::string held = patternImage(kind.capacity, 4);
    const std::string image = patternImage(300, 8);  // across pages
    const int n = static_cast<int>(image.size());
    for (const std::uint32_t start : {0u, 100u, 5000u, kind.capacity - 300}) {
        SCOPED_TRACE("program at " + std::to_string(start));
        bench->setChip(0, 0, held);
        bench->flash.setDataImage(image);
        bench->flash.program({0}, start, false, true);
        Lists lists = bench->waitFor({0});
        // A flash part is erased first, sector by sector; an EEPROM is written over.
        std::string expected = kind.sector != 0 ? afterErase(held, start, start + n) : held;
        expected.replace(start, image.size(), image);
        L phases = {-14, n, n, -13, -4, -12, n, n, -11, -4, -10};
        if (kind.sector != 0) {
            const auto [first, last] = erasedSpan(start, start + n);
            const int erased = static_cast<int>(last - first);
            phases.insert(phases.begin(), {-16, erased, erased, -15, -4});
        }
        EXPECT_EQ(lists[0], phases);
        EXPECT_EQ(bench->chipDiffers(0, 0, expected), "");
        EXPECT_TRUE(bench->errors().empty()) << testing::PrintToString(bench->errors());

        bench->flash.verify({0});
        lists = bench->waitFor({0});
        EXPECT_EQ(lastStatus(lists[0]), start == 0 ? FLASH_STATUS_SUCCESS : FLASH_STATUS_VERIFY_FAILED);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, RangeTest, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
