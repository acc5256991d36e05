// One part of each family of our library, end to end on the stand-in bench:
// programmed with verify, read back, erased in part and as a whole, with the
// chip's memory checked directly. The bytes next to the image are preset and must stay as
// they were: a part whose page or sector size is wrong would touch them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/parts/PartsOnBench.h"

using namespace orvanta::kestrane::gui::tests;
using orvanta::kestrane::gui::tests::grammarProblem;

namespace {

constexpr std::uint32_t VELKIN = 1100000001;
constexpr std::uint32_t TAMSEL = 2200000001;

// The default bench's Velkin adapter, with the chips of the EEPROM cases.
const char* const VELKIN_BENCH = R"(scale 0.001
adapter velkin port=0 serial=1100000001
chip 24C1025 i2c=0x50
chip 25x040
)";

std::string tamselBench(const std::string& chip) {
    return "scale 0.001\nadapter tamsel port=0 serial=2200000001 speed=high\nchip " + chip + " ss=0\n";
}

struct FamilyCase {
    const char* family;
    const char* part;
    std::string bench;
    std::uint32_t serial;
    int slot;
    std::uint32_t imageLength;
    // First byte after the image that neither the erase before writing nor
    // the programming may touch, and the first that the erase of the image's
    // range may not touch (its range grows to whole sectors).
    std::uint32_t keptFrom;
    std::uint32_t keptByEraseFrom;
    std::uint8_t erased;  // what an erase leaves
};

// Each image crosses what its family gets wrong first: the I2C block bit,
// the SPI ninth address bit, a partial last page.
const std::vector<FamilyCase> CASES = {
    {"I2cEeprom", "24C1025", VELKIN_BENCH, VELKIN, 0, 0x10100, 0x10100, 0x10100, 0x00},
    {"SpiEeprom", "25x040", VELKIN_BENCH, VELKIN, 1, 300, 300, 300, 0x00},
    {"SpiNor3Byte", "W25Q16JV", tamselBench("NOR16M"), TAMSEL, 0, 0x3000 + 100, 0x4000, 0x4000, 0xFF},
    {"SpiNor4Byte", "W25Q256JV", tamselBench("NOR256M"), TAMSEL, 0, 0x10000 + 100, 0x11000, 0x11000, 0xFF},
    // 1000 bytes end inside the fourth 264-byte page, whose rest must stay.
    {"PageBuffered", "AT45DB041D", tamselBench("PBF4M-264"), TAMSEL, 0, 1000, 1000, 4 * 264, 0xFF},
};

std::vector<std::uint8_t> pattern(std::uint32_t length, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t x = seed;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::uint32_t from, std::uint32_t length) {
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + length);
}

::kestrane::sim::SimControl& library(FlashBench& bench, std::uint32_t serial) {
    return serial == VELKIN ? bench.velkin : bench.tamsel;
}

// SPI exchanges on the bus trace whose first byte is the instruction.
int exchangesStartingWith(const std::vector<std::string>& trace, std::uint8_t instruction) {
    char head[16];
    std::snprintf(head, sizeof head, "xfer %02X ", instruction);
    int count = 0;
    for (const auto& line : trace)
        if (line.rfind(head, 0) == 0) ++count;
    return count;
}

// Runs the started operation to its end: its list, which must keep the grammar.
std::vector<int> finish(FlashBench& bench, int index) {
    const std::vector<int> list = bench.waitFor({index})[index];
    EXPECT_EQ(grammarProblem(list), "") << describe(list, bench.errors());
    return list;
}

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.part; }

class PartLibraryOnBench : public ::testing::TestWithParam<FamilyCase> {};

}  // namespace

TEST_P(PartLibraryOnBench, ProgramsWithVerifyReadsBackAndErases) {
    const FamilyCase& c = GetParam();
    FlashBench bench(c.bench);
    loadLibraryOnce(bench);
    auto& sim = library(bench, c.serial);
    const int index = indexOf(bench, c.serial);
    ASSERT_GE(index, 0);

    const std::uint32_t size = sim.chipSize(c.serial, c.slot);
    const std::vector<std::uint8_t> before = pattern(size, 7);
    sim.writeChip(c.serial, c.slot, 0, before);

    ASSERT_TRUE(selectAtItsBitrate(bench, c.part)) << describe({}, bench.errors());
    ASSERT_EQ(static_cast<std::uint32_t>(bench.flash.getCapacity()), size) << "part and chip differ in size";

    // Program + Verify.
    const std::vector<std::uint8_t> image = pattern(c.imageLength, 99);
    bench.flash.setDataImage(text(image));
    bench.flash.program({index}, 0, false, true);
    const std::vector<int> programList = finish(bench, index);
    const auto programmed = phaseResults(programList);
    ASSERT_GE(programmed.size(), 2u) << describe(programList, bench.errors());
    for (const auto& [phase, status] : programmed) EXPECT_EQ(status, FLASH_STATUS_SUCCESS) << "phase " << phase;
    EXPECT_EQ(programmed.back().first, PROGRAM_STATE_VERIFY_END);

    EXPECT_EQ(sim.readChip(c.serial, c.slot, 0, c.imageLength), image);
    const std::uint32_t keptLength = std::min<std::uint32_t>(512, size - c.keptByEraseFrom);
    EXPECT_EQ(sim.readChip(c.serial, c.slot, c.keptFrom, keptLength), slice(before, c.keptFrom, keptLength))
        << "programming changed bytes after the image";

    // Read back the whole part.
    std::string out;
    bench.flash.read(&out, index);
    const auto read = phaseResults(finish(bench, index));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].second, FLASH_STATUS_READ_SUCCESS);
    EXPECT_TRUE(out == text(sim.readChip(c.serial, c.slot, 0, size))) << "read-back differs from the chip";

    // Erase the image's range.
    bench.flash.erase(0, c.imageLength, {index});
    const auto erased = phaseResults(finish(bench, index));
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0], std::make_pair(int(PROGRAM_STATE_ERASE_END), int(FLASH_STATUS_SUCCESS)));
    EXPECT_EQ(sim.readChip(c.serial, c.slot, 0, c.imageLength), std::vector<std::uint8_t>(c.imageLength, c.erased));
    EXPECT_EQ(sim.readChip(c.serial, c.slot, c.keptByEraseFrom, keptLength),
              slice(before, c.keptByEraseFrom, keptLength))
        << "the erase reached beyond its range";

    // Erase the whole part: one chip-erase command where the part has one.
    sim.clearTrace(c.serial);
    bench.flash.erase(0, size, {index});
    const auto wiped = phaseResults(finish(bench, index));
    ASSERT_EQ(wiped.size(), 1u);
    EXPECT_EQ(wiped[0].second, FLASH_STATUS_SUCCESS);
    EXPECT_TRUE(sim.readChip(c.serial, c.slot, 0, size) == std::vector<std::uint8_t>(size, c.erased))
        << "the part is not erased";
    const auto& part = *orvanta::kestrane::gui::model::flash::_::partDatabase.at(c.part);
    if (part.hasEraseAll) {
        EXPECT_EQ(exchangesStartingWith(sim.busTrace(c.serial), part.eraseAllInstruction), 1);
        EXPECT_EQ(exchangesStartingWith(sim.busTrace(c.serial), part.eraseInstruction), 0);
    }

    const auto errors = bench.errors();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(OnePartOfEachFamily, PartLibraryOnBench, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.family; });
