/*
 * Tests the simulated SPI EEPROM models by sending instruction frames through the test bus helpers
 * and checking the status register, the MISO bytes and the array through peek. Each spi() call is
 * one transaction with CS held low for the whole byte vector, so a frame's length decides whether
 * an instruction is complete. SetUp sets the clock scale to 0, so a write or WRSR cycle stays busy
 * until waitOut() runs, and tests can observe the busy state in between. Covered behaviours
 * include the write-enable latch, page wrap, the ninth address bit, block protection, WPEN with
 * the pin, address rollover and stuck-busy faults.
 */
#include <gtest/gtest.h>

#include "tests/sim_chips/ChipBus.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

// WRSR and WRITE take effect only after WREN has set WEL, and WEL is cleared again when their
// cycle ends.
constexpr std::uint8_t WRSR = 0x01, WRITE = 0x02, READ = 0x03, WRDI = 0x04, RDSR = 0x05, WREN = 0x06;

class SpiEepromTest : public ::testing::Test {
protected:
    // The chips' clock alone (scale 0): a cycle ends only by waitOut(), no test
    // waits for real.
    void SetUp() override { SimClock::setScale(0.0); }
    // The waitOut() lets the WRSR write cycle finish; without it the next instruction in a test
    // would reach a part that is still busy and be ignored.
    void writeStatus(Chip& c, std::uint8_t value) {
        spi(c, {WREN});
        spi(c, {WRSR, value});
        waitOut();
    }
};

TEST_F(SpiEepromTest, WriteEnableLatchAndWriteInProgressLifeCycle) {
    auto e = chip("25x640");
    EXPECT_EQ(readStatus(*e, RDSR), 0x00);
    spi(*e, {WRITE, 0x00, 0x00, 0x12});
    EXPECT_EQ(readStatus(*e, RDSR), 0x00) << "a write without WREN is ignored";
    EXPECT_EQ(e->peek(0, 1), (Bytes{0xFF}));

    spi(*e, {WREN});
    EXPECT_EQ(readStatus(*e, RDSR), 0x02);
    spi(*e, {WRDI});
    EXPECT_EQ(readStatus(*e, RDSR), 0x00);

    spi(*e, {WREN});
    spi(*e, {WRITE, 0x00, 0x00, 0x12});
    // 0x03 is WIP in bit 0 plus WEL in bit 1; WEL stays set until the cycle completes.
    EXPECT_EQ(readStatus(*e, RDSR), 0x03) << "WIP and WEL during the cycle";
    // Byte 3 of MISO is the first data byte after the instruction and two address bytes, and it is
    // 0xFF while the part is busy.
    EXPECT_EQ(spi(*e, {READ, 0x00, 0x00, 0x00})[3], 0xFF) << "no read while busy";
    spi(*e, {WREN});  // ignored while busy
    waitOut();
    EXPECT_EQ(readStatus(*e, RDSR), 0x00) << "WEL cleared when the cycle completed";
    EXPECT_EQ(spi(*e, {READ, 0x00, 0x00, 0x00})[3], 0x12);
}

TEST_F(SpiEepromTest, PageWriteWrapsInsideThePage) {
    auto e = chip("25x640");  // 32-byte pages
    const Bytes data = counting(40, 0x40);
    spi(*e, {WREN});
    // Worked example: 40 bytes from offset 28 fill 28..31, wrap to 0..31, then overwrite 0..3 and
    // then 28..31 again, so the page ends up holding data[8..39] starting at offset 4, which is
    // what the modulo loop below rebuilds.
    spi(*e, cat({WRITE, 0x01, 0x1C}, data));  // offset 28 of the page at 0x100
    waitOut();
    Bytes expected = fill(32, 0xFF);
    for (std::size_t i = 0; i < data.size(); ++i) expected[(28 + i) % 32] = data[i];
    EXPECT_EQ(e->peek(0x100, 32), expected);
    EXPECT_EQ(e->peek(0x120, 1), (Bytes{0xFF})) << "the next page is untouched";
}

TEST_F(SpiEepromTest, InstructionsCutShortDoNothing) {
    auto e = chip("25x640");
    spi(*e, {WREN});
    // The 25x640 takes two address bytes, so this frame has a full address but no data byte. No
    // cycle starts and WEL stays set.
    spi(*e, {WRITE, 0x00, 0x10});  // address without data
    EXPECT_FALSE(e->busy());
    EXPECT_EQ(readStatus(*e, RDSR), 0x02);
    // An extra byte after a one-byte instruction makes the frame invalid, so WEL is left as it
    // was. That is why WRDI with a trailing byte does not clear it.
    spi(*e, {WREN, 0x00});  // CS rose after two bytes
    spi(*e, {WRDI, 0x00});
    EXPECT_EQ(readStatus(*e, RDSR), 0x02);
}

struct NinthBitCase {
    const char* model;
    std::uint8_t writeInstruction;
    std::uint8_t readInstruction;
    // With write instruction 0x0A, bit 3 supplies address bit 8, so address byte 0x10 lands at
    // 0x110. With 0x02 it lands at 0x010.
    std::uint32_t arrayAddress;  // where a write to address byte 0x10 lands
    bool stored;
};

class SpiEepromNinthBit : public SpiEepromTest, public ::testing::WithParamInterface<NinthBitCase> {};

TEST_P(SpiEepromNinthBit, FourKbitPartTakesAddressBit8FromInstructionBit3) {
    const NinthBitCase c = GetParam();
    auto e = chip(c.model);
    spi(*e, {WREN});
    spi(*e, {c.writeInstruction, 0x10, 0x77});
    waitOut();
    EXPECT_EQ(e->peek(c.arrayAddress, 1), (Bytes{std::uint8_t(c.stored ? 0x77 : 0xFF)}));
    // The 4 Kbit part has one address byte, so byte 2 of MISO is the first data byte.
    EXPECT_EQ(spi(*e, {c.readInstruction, 0x10, 0x00})[2], c.stored ? 0x77 : 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Models, SpiEepromNinthBit,
                         ::testing::Values(NinthBitCase{"25x040", 0x0A, 0x0B, 0x110, true},
                                           NinthBitCase{"25x040", 0x02, 0x03, 0x010, true},
                                           // the 2 Kbit part knows no such instruction
                                           NinthBitCase{"25x020", 0x0A, 0x0B, 0x010, false}));

struct ProtectCase {
    std::uint8_t status;  // BP1:BP0 in bits 3:2
    std::uint16_t address;
    bool stored;
};

class SpiEepromProtect : public SpiEepromTest, public ::testing::WithParamInterface<ProtectCase> {};

TEST_P(SpiEepromProtect, BlockProtectBitsGuardUpperQuarterHalfOrAll) {
    const ProtectCase c = GetParam();
    // BP 01 protects from 0x1800 up, BP 10 from 0x1000 up, and BP 11 protects everything, as the
    // table below checks on both sides of each boundary.
    auto e = chip("25x640");  // 8 KiB: quarter 0x1800, half 0x1000
    writeStatus(*e, c.status);
    EXPECT_EQ(readStatus(*e, RDSR), c.status);
    spi(*e, {WREN});
    spi(*e, {WRITE, std::uint8_t(c.address >> 8), std::uint8_t(c.address), 0x33});
    waitOut();
    EXPECT_EQ(e->peek(c.address, 1), (Bytes{std::uint8_t(c.stored ? 0x33 : 0xFF)}));
    if (!c.stored) {
        // Masking with 0x03 keeps WIP and WEL. A result of 0x02 means no write cycle ran and WEL
        // was not consumed.
        EXPECT_EQ(readStatus(*e, RDSR) & 0x03, 0x02) << "refused write leaves WEL set, no cycle";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SpiEepromProtect,
                         ::testing::Values(ProtectCase{0x04, 0x17FF, true}, ProtectCase{0x04, 0x1800, false},
                                           ProtectCase{0x08, 0x0FFF, true}, ProtectCase{0x08, 0x1000, false},
                                           ProtectCase{0x0C, 0x0000, false}, ProtectCase{0x00, 0x1FFF, true}));

TEST_F(SpiEepromTest, WpenWithWriteProtectPinLocksTheStatusRegister) {
    auto e = chip("25x640");
    // 0x8C is WPEN (bit 7) with BP1 and BP0 both set.
    writeStatus(*e, 0x8C);  // WPEN, all protected
    e->setWriteProtectPin(true);
    spi(*e, {WREN});
    spi(*e, {WRSR, 0x00});
    EXPECT_FALSE(e->busy());
    // 0x8E is the unchanged 0x8C plus WEL, which the refused WRSR did not clear.
    EXPECT_EQ(readStatus(*e, RDSR), 0x8E) << "status unchanged, WEL still set";

    e->setWriteProtectPin(false);
    // WEL is still set from the refused attempt, so no new WREN is needed here.
    spi(*e, {WRSR, 0x00});
    EXPECT_TRUE(e->busy()) << "WRSR is a write cycle";
    waitOut();
    EXPECT_EQ(readStatus(*e, RDSR), 0x00);

    // Without WPEN the pin does not guard the status register.
    e->setWriteProtectPin(true);
    writeStatus(*e, 0x04);
    EXPECT_EQ(readStatus(*e, RDSR), 0x04);
}

TEST_F(SpiEepromTest, ReadRollsOverAtTheEndOfTheMemory) {
    // The chip's last address is 0x1FFFF; the test checks that the byte after it is read from
    // address 0.
    auto e = chip("25x1024");  // 3 address bytes
    e->poke(0x1FFFF, {0xA5});
    e->poke(0, {0x5A});
    // MISO bytes 4 and 5 follow the instruction and three address bytes: they are the bytes at
    // 0x1FFFF and at 0.
    const Bytes miso = spi(*e, {READ, 0x01, 0xFF, 0xFF, 0, 0});
    EXPECT_EQ(miso[4], 0xA5);
    EXPECT_EQ(miso[5], 0x5A);
}

TEST_F(SpiEepromTest, StatusPresetAndStuckBusy) {
    auto e = chip("25x080");
    e->setStatusRegister(0xFF);
    // Writing 0xFF through the preset keeps only the bits in mask 0x8C, so WEL and WIP cannot be
    // forced on this way.
    EXPECT_EQ(e->statusRegister(), 0x8C) << "only BP0, BP1 and WPEN are kept";
    // With stuck busy set, WIP stays set even after waitOut(), and array reads return 0xFF.
    e->setStuckBusy(true);
    waitOut();
    EXPECT_EQ(readStatus(*e, RDSR) & 0x01, 0x01);
    EXPECT_EQ(spi(*e, {READ, 0, 0, 0})[3], 0xFF);
}

}  // namespace
