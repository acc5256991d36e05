// Every chip model of the stand-in bench has a part in our library that
// programs and verifies it: the part's page size, address layout, block
// select, instructions, identification and status masks all agree with a
// chip that follows its datasheet. Each image crosses the boundaries that
// matter (I2C blocks, the SPI ninth address bit, 16 MiB on 4-byte parts).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/parts/PartsOnBench.h"

using namespace orvanta::kestrane::gui::tests;
using orvanta::kestrane::gui::tests::grammarProblem;

namespace {

constexpr std::uint32_t SERIAL_VELKIN = 1100000001;
constexpr std::uint32_t SERIAL_TAMSEL = 2200000001;

struct ModelPart {
    const char* model;  // the bench's chip model
    const char* part;   // our part for it
    std::uint32_t start;
    std::uint32_t length;
};

void PrintTo(const ModelPart& m, std::ostream* os) { *os << m.model << " as " << m.part; }

const ModelPart MODELS[] = {
    {"24C01", "24C01", 0, 128},
    {"24C02", "24C02", 0, 256},
    {"24C04", "24C04", 0, 512},
    {"24C08", "24C08", 0, 1024},
    {"24C16", "24C16", 0, 2048},
    {"24C32", "24C32", 0, 4096},
    {"24C64", "24C64", 0, 8192},
    {"24C128", "24C128", 0, 3000},
    {"24C256", "24C256", 0, 3000},
    {"24C512", "24C512", 0, 3000},
    {"24C1024", "24C1024", 0xFF00, 0x200},
    {"24C1025", "24C1025", 0xFF00, 0x200},
    {"24M02", "24M02", 0x2FF00, 0x200},
    {"25x010", "25x010", 0, 128},
    {"25x020", "25x020", 0, 256},
    {"25x040", "25x040", 0, 512},
    {"25x080", "25x080", 0, 1024},
    {"25x160", "25x160", 0, 2048},
    {"25x320", "25x320", 0, 4096},
    {"25x640", "25x640", 0, 8192},
    {"25x128", "25x128", 0, 3000},
    {"25x256", "25x256", 0, 3000},
    {"25x512", "25x512", 0, 3000},
    {"25x1024", "25x1024", 0xFF00, 0x200},
    // NOR512K and NOR1M answer EF 40 10 and EF 40 11, which no part of that
    // maker's datasheets gives (its 512 Kbit and 1 Mbit parts are W25X ones,
    // EF 30 10 and EF 30 11): no part of ours matches them.
    {"NOR2M", "W25Q20CL", 0, 9000},
    {"NOR4M", "W25Q40CL", 0, 9000},
    {"NOR8M", "W25Q80DV", 0, 9000},
    {"NOR16M", "W25Q16JV", 0, 9000},
    {"NOR32M", "W25Q32JV", 0, 9000},
    {"NOR64M", "W25Q64JV", 0, 9000},
    {"NOR128M", "W25Q128JV", 0, 9000},
    {"NOR256M", "W25Q256JV", 0xFFF000, 0x2000},
    {"NOR256M-3B", "W25Q256JV", 0xFFF000, 0x2000},
    {"NOR16M-EWSR", "SST25VF016B", 0, 600},
    {"PBF1M", "AT45DB011D-256", 0, 3000},
    {"PBF2M", "AT45DB021D-256", 0, 3000},
    {"PBF4M", "AT45DB041D-256", 0, 3000},
    {"PBF8M", "AT45DB081D-256", 0, 3000},
    {"PBF16M", "AT45DB161D-512", 0, 3000},
    {"PBF32M", "AT45DB321D-512", 0, 3000},
    {"PBF64M", "AT45DB642D-1024", 0, 3000},
    {"PBF1M-264", "AT45DB011D", 0, 3000},
    {"PBF2M-264", "AT45DB021D", 0, 3000},
    {"PBF4M-264", "AT45DB041D", 0, 3000},
    {"PBF8M-264", "AT45DB081D", 0, 3000},
    {"PBF16M-528", "AT45DB161D", 0, 3000},
    {"PBF32M-528", "AT45DB321D", 0, 3000},
    {"PBF64M-1056", "AT45DB642D", 0, 3000},
};

bool onVelkin(const std::string& model) { return model.rfind("24", 0) == 0 || model.rfind("25", 0) == 0; }

std::string benchFor(const ModelPart& m) {
    // Velkin for the EEPROMs, a high-speed Tamsel for the flash parts.
    std::string text = "scale 0.001\n";
    if (onVelkin(m.model))
        text += "adapter velkin port=0 serial=1100000001\nchip " + std::string(m.model) + "\n";
    else
        text += "adapter tamsel port=0 serial=2200000001 speed=high\nchip " + std::string(m.model) + " ss=0\n";
    return text;
}

std::string image(std::uint32_t length) {
    std::string bytes(length, '\0');
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 37 + i / 251) & 0xFF);
    return bytes;
}

class SimChipParts : public ::testing::TestWithParam<ModelPart> {};

}  // namespace

TEST_P(SimChipParts, OurPartProgramsAndVerifiesTheChip) {
    const ModelPart& m = GetParam();
    FlashBench bench(benchFor(m));
    loadLibraryOnce(bench);
    const bool velkin = onVelkin(m.model);
    const std::uint32_t serial = velkin ? SERIAL_VELKIN : SERIAL_TAMSEL;
    auto& sim = velkin ? bench.velkin : bench.tamsel;
    const int index = indexOf(bench, serial);
    ASSERT_GE(index, 0);

    ASSERT_TRUE(selectAtItsBitrate(bench, m.part)) << describe({}, bench.errors());
    EXPECT_EQ(static_cast<std::uint32_t>(bench.flash.getCapacity()), sim.chipSize(serial, 0));
    try {
        EXPECT_TRUE(bench.flash.checkTarget(index));
    } catch (const orvanta::kestrane::gui::tests::_Exception& error) {
        FAIL() << "target check: " << error.message;
    }

    const std::string data = image(m.length);
    bench.flash.setDataImage(data);
    bench.flash.program({index}, m.start, false, true);
    const std::vector<int> list = bench.waitFor({index})[index];
    EXPECT_EQ(grammarProblem(list), "") << describe(list, bench.errors());
    const auto phases = phaseResults(list);
    ASSERT_FALSE(phases.empty());
    for (const auto& [phase, status] : phases) EXPECT_EQ(status, FLASH_STATUS_SUCCESS) << "phase " << phase;
    EXPECT_EQ(phases.back().first, PROGRAM_STATE_VERIFY_END);

    const std::vector<std::uint8_t> chip = sim.readChip(serial, 0, m.start, m.length);
    EXPECT_TRUE(std::string(chip.begin(), chip.end()) == data) << "the chip does not hold the image";
    const auto errors = bench.errors();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SimChipParts, ::testing::ValuesIn(MODELS),
                         [](const ::testing::TestParamInfo<ModelPart>& info) {
                             std::string name = info.param.model;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
