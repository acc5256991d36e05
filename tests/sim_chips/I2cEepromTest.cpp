/*
 * Checks the I2C EEPROM models against datasheet behaviour: page-wrapped writes that land only at
 * STOP, NACKs during a write cycle, the address pointer, sequential-read roll-over, block
 * selection by slave-address bits, write protect and repeated START. Each test builds a fresh chip
 * with the ChipBus helpers on a clock paused at scale 0, so a write cycle stays busy until
 * waitOut() advances that clock. Parameterised suites hold one model and its addresses per case.
 */
#include <gtest/gtest.h>

#include "tests/sim_chips/ChipBus.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

class I2cEepromTest : public ::testing::Test {
protected:
    // The chips' clock alone (scale 0): a cycle ends only by waitOut(), no test
    // waits for real.
    void SetUp() override { SimClock::setScale(0.0); }
};

// A write of the word address then data, and a random read back.
Bytes address(std::uint32_t word, int bytes) {
    // Sends the word address high byte first, for example 0x7C3C as {0x7C, 0x3C}; with one address
    // byte only the low 8 bits go out.
    return bytes == 1 ? Bytes{std::uint8_t(word)} : Bytes{std::uint8_t(word >> 8), std::uint8_t(word)};
}

struct WrapCase {
    const char* model;
    std::uint32_t start;  // offset near a page end
    std::size_t length;
};

class I2cPageWrap : public I2cEepromTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(I2cPageWrap, DataWrapsInsideThePageAndLandsOnlyAtStop) {
    const WrapCase c = GetParam();
    auto eeprom = chip(c.model);
    const ChipConfig& cfg = eeprom->config();
    const Bytes data = counting(c.length, 0x10);

    // With stop false the transaction stays open, so the peek that follows sees the array as it
    // was before STOP.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, cat(address(c.start, cfg.addressBytes), data), false));
    EXPECT_EQ(eeprom->peek(0, cfg.sizeBytes), fill(cfg.sizeBytes, 0xFF)) << "nothing stored before STOP";
    eeprom->i2c()->stop();
    // STOP starts the cycle, which stays busy on the paused clock, yet the peek below expects the
    // data already in the array.
    EXPECT_TRUE(eeprom->busy());

    // What the datasheet promises: byte i at the page base + (offset + i) mod page.
    Bytes expected = fill(cfg.sizeBytes, 0xFF);
    // For 24C02 at 0x0E with 8-byte pages: base 0x08 and offset 6, so bytes 0x10..0x14 land at
    // 0x0E, 0x0F, 0x08, 0x09 and 0x0A.
    const std::uint32_t base = c.start - c.start % cfg.pageSize;
    // Past a page, later bytes overwrite the same slots: 70 bytes from 0x40 leave bytes 64..69
    // over slots 0..5, so only the last 64 remain.
    for (std::size_t i = 0; i < data.size(); ++i)
        expected[base + (c.start % cfg.pageSize + i) % cfg.pageSize] = data[i];
    EXPECT_EQ(eeprom->peek(0, cfg.sizeBytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Models, I2cPageWrap,
                         ::testing::Values(WrapCase{"24C02", 0x0E, 5},      // 8-byte pages
                                           WrapCase{"24C256", 0x7C3C, 10},  // 64-byte pages
                                           WrapCase{"24C256", 0x0040, 70},  // more than a page: last 64 kept
                                           WrapCase{"24C512", 0xFFFE, 4}));

TEST_F(I2cEepromTest, NacksItsAddressDuringTheWriteCycleOnly) {
    auto eeprom = chip("24C256");
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x00, 0x00, 0xAB}));
    EXPECT_TRUE(eeprom->busy());
    // The chip is expected to NACK its own address while the cycle runs, so no data byte of this
    // write gets in.
    EXPECT_FALSE(i2cWrite(*eeprom, 0x50, {0x00, 0x01, 0xCD})) << "write NACKed while busy";
    EXPECT_TRUE(i2cRead(*eeprom, 0x50, 1).empty()) << "read NACKed while busy";
    waitOut();
    EXPECT_FALSE(eeprom->busy());
    // An address-only write sets the pointer to 0; the two bytes read show 0xAB stored and 0x0001
    // still erased.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x00, 0x00}));
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 2), (Bytes{0xAB, 0xFF})) << "the NACKed write stored nothing";
}

TEST_F(I2cEepromTest, AnAddressOnlyWriteSetsThePointerWithoutAWriteCycle) {
    auto eeprom = chip("24C256");
    eeprom->poke(0x1234, {1, 2, 3, 4});
    // For 24C256 two bytes are just the word address, so no data byte follows and the test expects
    // no cycle.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x12, 0x34}));
    EXPECT_FALSE(eeprom->busy());
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 2), (Bytes{1, 2}));
    // The pointer survives the STOP: a current-address read goes on.
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 2), (Bytes{3, 4}));
}

TEST_F(I2cEepromTest, ThePointerAfterAPageWriteFollowsTheLastByteInsideThePage) {
    auto eeprom = chip("24C02");                                     // 8-byte pages
    // Bytes go to 0x06 and 0x07, then wrap to 0x00; the pointer is expected at 0x01, which the
    // later poke marks with 0x77.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x06, 0xA0, 0xA1, 0xA2}));  // 06, 07, then 00
    waitOut();
    eeprom->poke(0x01, {0x77});
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 1), (Bytes{0x77}));
}

struct RollCase {
    const char* model;
    std::uint8_t slave;
    Bytes wordAddress;
    std::uint32_t first;  // array address of the first byte read
    std::uint32_t next;   // and of the second
};

class I2cRollOver : public I2cEepromTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(I2cRollOver, SequentialReadRollsOverAsTheDatasheetSays) {
    const RollCase c = GetParam();
    auto eeprom = chip(c.model);
    eeprom->poke(c.first, {0x11});
    eeprom->poke(c.next, {0x22});
    // The word-address write sets the pointer to first; the two-byte read shows where it goes
    // after that byte.
    ASSERT_TRUE(i2cWrite(*eeprom, c.slave, c.wordAddress));
    EXPECT_EQ(i2cRead(*eeprom, c.slave, 2), (Bytes{0x11, 0x22}));
}

// The slave address's low bits join the word address: 24C16 at 0x57 with 0xFF is 0x7FF and rolls
// to 0; at 0x53 it is 0x3FF and runs on to 0x400; 24C1025 at 0x54 stays inside its upper half.
INSTANTIATE_TEST_SUITE_P(Models, I2cRollOver,
                         ::testing::Values(RollCase{"24C02", 0x50, {0xFF}, 0xFF, 0x00},    // end of memory
                                           RollCase{"24C16", 0x57, {0xFF}, 0x7FF, 0x000},  // across the blocks
                                           RollCase{"24C16", 0x53, {0xFF}, 0x3FF, 0x400},  // block 3 runs into 4
                                           RollCase{"24C1024", 0x50, {0xFF, 0xFF}, 0xFFFF, 0x10000},  // whole memory
                                           RollCase{
                                               "24C1025", 0x54, {0xFF, 0xFF}, 0x1FFFF, 0x10000},  // inside its block
                                           RollCase{"24C1025", 0x50, {0xFF, 0xFF}, 0x0FFFF, 0x00000}));

struct BlockCase {
    const char* model;
    std::uint8_t slave;
    std::uint32_t word;
    std::uint32_t arrayAddress;
};

class I2cBlockSelect : public I2cEepromTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(I2cBlockSelect, SlaveAddressBitsSelectTheBlock) {
    const BlockCase c = GetParam();
    auto eeprom = chip(c.model);
    ASSERT_TRUE(i2cWrite(*eeprom, c.slave, cat(address(c.word, eeprom->config().addressBytes), {0x5A})));
    waitOut();
    EXPECT_EQ(eeprom->peek(c.arrayAddress, 1), (Bytes{0x5A}));
}

// For example 24C04 at 0x51 with word 0x10 gives 0x110 and 24M02 at 0x53 with 0x1234 gives
// 0x31234; for 24C32 the word's top bits are dropped.
INSTANTIATE_TEST_SUITE_P(Models, I2cBlockSelect,
                         ::testing::Values(BlockCase{"24C04", 0x51, 0x10, 0x110}, BlockCase{"24C08", 0x52, 0x20, 0x220},
                                           BlockCase{"24C16", 0x57, 0xFF, 0x7FF},
                                           BlockCase{"24C1024", 0x51, 0x0000, 0x10000},
                                           BlockCase{"24C1025", 0x54, 0x0001, 0x10001},
                                           BlockCase{"24M02", 0x53, 0x1234, 0x31234},
                                           BlockCase{"24C32", 0x50, 0xF123, 0x0123}));  // high bits don't care

struct AnswerCase {
    const char* model;
    std::uint8_t slave;
    bool answers;
};

class I2cAddressing : public I2cEepromTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(I2cAddressing, AnswersOnlyItsOwnAddresses) {
    const AnswerCase c = GetParam();
    auto eeprom = chip(c.model);
    // The result of a read-direction START tells whether the address was acknowledged; stop() then
    // closes the transaction either way.
    EXPECT_EQ(eeprom->i2c()->start(c.slave, true), c.answers);
    eeprom->i2c()->stop();
}

INSTANTIATE_TEST_SUITE_P(Models, I2cAddressing,
                         ::testing::Values(AnswerCase{"24C256", 0x50, true}, AnswerCase{"24C256", 0x51, false},
                                           AnswerCase{"24C04", 0x51, true}, AnswerCase{"24C04", 0x52, false},
                                           AnswerCase{"24C16", 0x57, true}, AnswerCase{"24C16", 0x58, false},
                                           AnswerCase{"24C1025", 0x54, true}, AnswerCase{"24C1025", 0x51, false},
                                           AnswerCase{"24M02", 0x53, true}, AnswerCase{"24M02", 0x54, false}));

TEST_F(I2cEepromTest, WriteProtectPinAcknowledgesButStoresNothing) {
    auto eeprom = chip("24C256");
    eeprom->setWriteProtectPin(true);
    // With WP high every byte is expected to be acknowledged, yet no cycle starts and the array
    // keeps 0xFF; with WP low the same write lands.
    EXPECT_TRUE(i2cWrite(*eeprom, 0x50, {0x00, 0x10, 1, 2, 3}));
    EXPECT_FALSE(eeprom->busy());
    EXPECT_EQ(eeprom->peek(0x10, 3), fill(3, 0xFF));
    eeprom->setWriteProtectPin(false);
    EXPECT_TRUE(i2cWrite(*eeprom, 0x50, {0x00, 0x10, 1, 2, 3}));
    waitOut();
    EXPECT_EQ(eeprom->peek(0x10, 3), (Bytes{1, 2, 3}));
}

TEST_F(I2cEepromTest, ARepeatedStartAbandonsTheWriteAndReadsFromTheNewAddress) {
    auto eeprom = chip("24C256");
    eeprom->poke(0x0200, {0x42});
    // Combined format: address write, repeated START, read.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x02, 0x00, 0x99}, false));
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 1), (Bytes{0x42}));
    EXPECT_FALSE(eeprom->busy());
    EXPECT_EQ(eeprom->peek(0x0200, 1), (Bytes{0x42})) << "data before a repeated START is not written";
}

TEST_F(I2cEepromTest, AReadAfterTheControllersNackReleasesTheBus) {
    auto eeprom = chip("24C02");
    eeprom->poke(0, {1, 2, 3});
    I2cTarget& t = *eeprom->i2c();
    // An address-only write puts the pointer at 0.
    ASSERT_TRUE(i2cWrite(*eeprom, 0x50, {0x00}));
    ASSERT_TRUE(t.start(0x50, true));
    // read(false) is the controller's NACK and ends the read; the extra read(true) after it gets
    // 0xFF and does not move the pointer.
    EXPECT_EQ(t.read(false), 1);
    EXPECT_EQ(t.read(true), 0xFF);
    t.stop();
    EXPECT_EQ(i2cRead(*eeprom, 0x50, 1), (Bytes{2})) << "the pointer moved by the one byte read";
}

}  // namespace
