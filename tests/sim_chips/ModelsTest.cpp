/*
 * Checks the chip factory and model table: every named model builds erased and idle, names and
 * aliases give their geometry, unknown names and bad configurations throw std::invalid_argument,
 * and config fields left zero are filled from the model. Also covers peek/poke bounds, the
 * SimClock that times internal cycles in its paused (scale 0) and paced modes, and what a power
 * cycle keeps or drops on NOR flash, I2C EEPROM, page-buffered flash and SPI EEPROM.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/sim_chips/ChipBus.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

TEST(ChipModels, EveryNamedModelBuildsAnErasedIdleChipOfItsSize) {
    for (const std::string& name : chipModelNames()) {
        SCOPED_TRACE(name);
        const ChipConfig cfg = chipConfigFor(name);
        auto c = makeChip(cfg);
        EXPECT_EQ(c->size(), cfg.sizeBytes);
        EXPECT_EQ(c->config().model, name);
        EXPECT_FALSE(c->busy());
        // Each chip has exactly one bus: I2C for I2C EEPROMs, SPI for every other kind.
        EXPECT_EQ((c->i2c() != nullptr), cfg.kind == ChipKind::I2cEeprom);
        EXPECT_EQ((c->spi() != nullptr), cfg.kind != ChipKind::I2cEeprom);
        const Bytes all = c->peek(0, c->size());
        EXPECT_EQ(all.size(), cfg.sizeBytes);
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::uint8_t b) { return b == 0xFF; }));
    }
}

struct NameCase {
    const char* name;
    ChipKind kind;
    std::uint32_t size, page;
    int addressBytes;
};

class ChipModelNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ChipModelNames, NamesAndAliasesGiveTheDatasheetGeometry) {
    const NameCase c = GetParam();
    const ChipConfig cfg = chipConfigFor(c.name);
    EXPECT_EQ(cfg.kind, c.kind);
    EXPECT_EQ(cfg.sizeBytes, c.size);
    EXPECT_EQ(cfg.pageSize, c.page);
    EXPECT_EQ(cfg.addressBytes, c.addressBytes);
}

// Aliases in other cases or with other prefixes must give the same geometry, such as 24lc256 and
// 24C256; PBF4M-264 has 2048 pages of 264 bytes.
INSTANTIATE_TEST_SUITE_P(Table, ChipModelNames,
                         ::testing::Values(NameCase{"24C256", ChipKind::I2cEeprom, 32768, 64, 2},
                                           NameCase{"24lc256", ChipKind::I2cEeprom, 32768, 64, 2},
                                           NameCase{"24AA16", ChipKind::I2cEeprom, 2048, 16, 1},
                                           NameCase{"24CM02", ChipKind::I2cEeprom, 262144, 256, 2},
                                           NameCase{"25x640", ChipKind::SpiEeprom, 8192, 32, 2},
                                           NameCase{"25LC640", ChipKind::SpiEeprom, 8192, 32, 2},
                                           NameCase{"25AA040", ChipKind::SpiEeprom, 512, 16, 1},
                                           NameCase{"25x1024", ChipKind::SpiEeprom, 131072, 256, 3},
                                           NameCase{"NOR16M", ChipKind::SpiNorFlash, 2097152, 256, 3},
                                           NameCase{"nor256m", ChipKind::SpiNorFlash, 33554432, 256, 4},
                                           NameCase{"PBF4M-264", ChipKind::PageBufferedFlash, 2048 * 264, 264, 3}));

TEST(ChipModels, UnknownNamesAndImpossibleConfigurationsAreRefused) {
    EXPECT_THROW(chipConfigFor("24C257"), std::invalid_argument);
    ChipConfig out;
    EXPECT_FALSE(findChipConfig("", out));

    ChipConfig bad;
    bad.kind = ChipKind::I2cEeprom;
    bad.sizeBytes = 1000;  // not a power of two
    bad.pageSize = 8;
    bad.addressBytes = 1;
    EXPECT_THROW(makeChip(bad), std::invalid_argument);
    bad.sizeBytes = 8192;  // 32 blocks: more than three block bits
    EXPECT_THROW(makeChip(bad), std::invalid_argument);
    ChipConfig noPage = chipConfigFor("NOR16M");
    noPage.pageSize = 3;
    EXPECT_THROW(makeChip(noPage), std::invalid_argument);
}

TEST(ChipModels, FieldsLeftZeroComeFromTheModelOthersOverride) {
    ChipConfig cfg;
    cfg.model = "NOR16M";
    // Only model and jedecId are set, so kind and size come from NOR16M while the given id
    // replaces the model's own; the first MISO byte overlaps the instruction and reads 0xFF.
    cfg.jedecId = 0xC22015;  // a wrong (other) id
    auto c = makeChip(cfg);
    EXPECT_EQ(c->config().kind, ChipKind::SpiNorFlash);
    EXPECT_EQ(c->size(), 2u * 1024 * 1024);
    EXPECT_EQ(spi(*c, {0x9F, 0, 0, 0}), (Bytes{0xFF, 0xC2, 0x20, 0x15}));
}

TEST(ChipModels, PeekAndPokeStayInsideTheArray) {
    auto c = chip("24C02");
    // On the 256-byte 24C02 only 0xFE and 0xFF are written, a peek is cut at the array end, and a
    // peek from 0x100 is empty.
    c->poke(0xFE, {1, 2, 3, 4});
    EXPECT_EQ(c->peek(0xFE, 10), (Bytes{1, 2}));
    EXPECT_TRUE(c->peek(0x100, 1).empty());
}

TEST(SimClockTest, CyclesRunOnTheChipsClockWhichFollowsTheHostOnlyWhenPaced) {
    using namespace std::chrono;
    SimClock::setScale(0.001);
    // scaled() multiplies by the scale: 5 ms at 0.001 is 5 µs; a negative scale is clamped to 0.
    EXPECT_EQ(SimClock::scaled(milliseconds(5)), microseconds(5));
    SimClock::setScale(-1.0);
    EXPECT_EQ(SimClock::scale(), 0.0);

    // Scale 0, two chips on one clock: a write cycle ends when that clock has
    // moved on by its typical time, however long the host takes.
    auto clock = std::make_shared<SimClock>();
    // Both chips share one clock, so a single advance ends both cycles.
    auto a = makeChip(chipConfigFor("24C02"), clock);
    auto b = makeChip(chipConfigFor("25x010"), clock);
    ASSERT_TRUE(i2cWrite(*a, 0x50, {0x00, 0x11}));
    spi(*b, {0x06});
    spi(*b, {0x02, 0x00, 0x22});
    std::this_thread::sleep_for(milliseconds(5));
    EXPECT_TRUE(a->busy() && b->busy()) << "host time does not end a cycle";
    // 3499 µs is just short of the cycle, and one more microsecond, 3500 µs in all, ends both.
    clock->advance(microseconds(3499));
    EXPECT_TRUE(a->busy() && b->busy());
    clock->advance(microseconds(1));
    EXPECT_FALSE(a->busy());
    EXPECT_FALSE(b->busy());
    EXPECT_EQ(clock->now(), microseconds(3500));
    // A negative advance leaves now() where it was.
    clock->advance(-seconds(1));
    EXPECT_EQ(clock->now(), microseconds(3500)) << "time never runs back";

    // Paced at 0.001: the clock keeps up with the host's time over the scale,
    // and what is spent on it comes on top.
    SimClock::setScale(0.001);
    ASSERT_TRUE(i2cWrite(*a, 0x50, {0x00, 0x33}));
    const auto before = clock->now();
    // At 0.001 host time divided by the scale is added to the clock: 5 ms of host sleep is at
    // least 5 s of chip time.
    std::this_thread::sleep_for(milliseconds(5));
    EXPECT_GE(clock->now() - before, seconds(5));
    EXPECT_FALSE(a->busy()) << "5 s of bench time ended the 3.5 ms cycle";
    SimClock::setScale(0.0);
    const auto paused = clock->now();
    std::this_thread::sleep_for(milliseconds(2));
    // Back at scale 0 the host sleep adds nothing, and only the explicit 1 ms advance counts.
    clock->advance(milliseconds(1));
    EXPECT_EQ(clock->now() - paused, milliseconds(1));
}
}  // namespace

namespace {

TEST(ChipPower, APowerCycleKeepsArrayAndProtectionAndForgetsVolatileState) {
    SimClock::setScale(0.0);
    auto nor = chip("NOR256M-3B");
    nor->poke(0x01000000, {0x12});
    nor->poke(0x00000000, {0x34});
    spi(*nor, {0x06});
    spi(*nor, {0x01, 0x9C});  // BP bits and SRWD, a write cycle under way
    waitOut();
    spi(*nor, {0xB7});  // 4-byte mode
    spi(*nor, {0x06});
    nor->powerCycle();
    EXPECT_EQ(nor->statusRegister(), 0x9C) << "WEL gone, protection kept";
    // In 4-byte mode the fifth byte would still be address, so 0x34 at index 4 shows the chip came
    // back in 3-byte mode.
    EXPECT_EQ(spi(*nor, {0x03, 0x00, 0x00, 0x00, 0x00})[4], 0x34) << "back in 3-byte mode";

    auto eeprom = chip("24C256");
    eeprom->poke(0, {0x56});
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x10, 0x00, 0x01}));
    EXPECT_TRUE(eeprom->busy());
    eeprom->powerCycle();
    // The power cycle drops the pending write cycle, and reading from a new START returns the byte
    // at 0.
    EXPECT_FALSE(eeprom->busy());
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 1), (Bytes{0x56})) << "the pointer starts at 0";

    auto pbf = chip("PBF4M");
    // A buffer written before the power cycle and stored after it must leave the array at 0xFF.
    spi(*pbf, {0x84, 0x00, 0x00, 0x00, 0x00});
    pbf->powerCycle();
    spi(*pbf, {0x83, 0x00, 0x01, 0x00});
    waitOut();
    EXPECT_EQ(pbf->peek(0x100, 1), (Bytes{0xFF})) << "the buffer came up erased";

    auto spiEeprom = chip("25x640");
    spi(*spiEeprom, {0x06});
    spiEeprom->powerCycle();
    // After a write enable and a power cycle the status reads 0, so that latch does not survive
    // power.
    EXPECT_EQ(readStatus(*spiEeprom, 0x05), 0x00);
}

}  // namespace
