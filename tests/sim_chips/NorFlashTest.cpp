/*
 * Exercises the SPI NOR flash models through raw instruction bytes: JEDEC id and reads, page
 * program and its wrap, the write-enable latch and busy bit, erase units, exact byte counts, block
 * protection, status-register locking, the EWSR variant, 4-byte addressing, stuck busy and initial
 * status. The fixture runs on a paused clock, and its helpers wrap the usual sequences: program
 * and command send WREN, then the instruction, then waitOut, so each returns with the cycle over;
 * read drops the MISO bytes clocked during instruction and address.
 */
#include <gtest/gtest.h>

#include "tests/sim_chips/ChipBus.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint8_t WRSR = 0x01, PP = 0x02, READ = 0x03, WRDI = 0x04, RDSR = 0x05, WREN = 0x06;
constexpr std::uint8_t FAST_READ = 0x0B, READ4 = 0x13, PP4 = 0x12, SE = 0x20, EWSR = 0x50;
constexpr std::uint8_t JEDEC = 0x9F, EN4B = 0xB7, EX4B = 0xE9, CE = 0xC7;

// Address bytes go high first; a3 keeps only the low 24 bits.
Bytes a3(std::uint32_t a) { return {std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a)}; }
Bytes a4(std::uint32_t a) {
    return {std::uint8_t(a >> 24), std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a)};
}

class NorFlashTest : public ::testing::Test {
protected:
    // The chips' clock alone (scale 0): a cycle ends only by waitOut(), no test
    // waits for real.
    void SetUp() override { SimClock::setScale(0.0); }
    void program(Chip& c, std::uint32_t address, const Bytes& data) {
        spi(c, {WREN});
        spi(c, cat(cat({PP}, a3(address)), data));
        waitOut();
    }
    void command(Chip& c, const Bytes& instruction) {
        spi(c, {WREN});
        spi(c, instruction);
        waitOut();
    }
    Bytes read(Chip& c, std::uint32_t address, std::size_t n) {
        const Bytes miso = spi(c, cat(cat({READ}, a3(address)), fill(n, 0)));
        // Skips four bytes, the instruction plus three address bytes, whose MISO carries no data.
        return Bytes(miso.begin() + 4, miso.end());
    }
};

TEST_F(NorFlashTest, AnswersJedecIdAndReadsWithAndWithoutDummyByte) {
    auto f = chip("NOR16M");
    EXPECT_EQ(spi(*f, {JEDEC, 0, 0, 0}), (Bytes{0xFF, 0xEF, 0x40, 0x15}));
    f->poke(0x123456, {0xC3, 0x3C});
    EXPECT_EQ(read(*f, 0x123456, 2), (Bytes{0xC3, 0x3C}));
    // FAST_READ takes one dummy byte after the address, so data starts at index 5.
    const Bytes fast = spi(*f, cat(cat({FAST_READ}, a3(0x123456)), {0x00, 0, 0}));
    EXPECT_EQ(Bytes(fast.begin() + 5, fast.end()), (Bytes{0xC3, 0x3C}));
}

TEST_F(NorFlashTest, PageProgramOnlyClearsBitsAndWrapsInsideItsPage) {
    auto f = chip("NOR16M");
    program(*f, 0x1000, {0xF0, 0xF0});
    program(*f, 0x1000, {0x0F, 0xFF});
    // 0xF0 AND 0x0F is 0x00 and 0xF0 AND 0xFF is 0xF0: programming can only clear bits.
    EXPECT_EQ(read(*f, 0x1000, 2), (Bytes{0x00, 0xF0})) << "programming ANDs";

    // From 0x20FE two bytes fill the end of the page and the other two wrap to 0x2000.
    program(*f, 0x20FE, {1, 2, 3, 4});
    EXPECT_EQ(read(*f, 0x20FE, 2), (Bytes{1, 2}));
    EXPECT_EQ(read(*f, 0x2000, 2), (Bytes{3, 4})) << "wrapped to the start of the page";
    EXPECT_EQ(read(*f, 0x2100, 1), (Bytes{0xFF}));

    // 300 bytes into one page: the last 256 are the ones programmed.
    const Bytes data = counting(300, 0);
    program(*f, 0x3000, data);
    Bytes expected(256);
    // Byte i lands in slot i % 256, so bytes 256..299 overwrite slots 0..43 while slots 44..255
    // keep bytes 44..255; starting at 44 builds exactly that.
    for (std::size_t i = 44; i < 300; ++i) expected[i % 256] = data[i];
    EXPECT_EQ(read(*f, 0x3000, 256), expected);
}

TEST_F(NorFlashTest, WriteEnableLatchAndWriteInProgressLifeCycle) {
    auto f = chip("NOR16M");
    spi(*f, cat(cat({PP}, a3(0)), {0x00}));
    EXPECT_FALSE(f->busy()) << "no program without WEL";
    EXPECT_EQ(read(*f, 0, 1), (Bytes{0xFF}));

    spi(*f, {WREN});
    // As these reads show, 0x02 is WEL and 0x01 is WIP, so 0x03 means both are set.
    EXPECT_EQ(readStatus(*f, RDSR), 0x02);
    spi(*f, {WRDI});
    EXPECT_EQ(readStatus(*f, RDSR), 0x00);

    spi(*f, {WREN});
    spi(*f, cat(cat({PP}, a3(0)), {0x00}));
    EXPECT_EQ(readStatus(*f, RDSR), 0x03);
    // While busy only RDSR answers: reads float, WREN/WRDI and erases are ignored.
    EXPECT_EQ(spi(*f, {JEDEC, 0, 0, 0}), fill(4, 0xFF));
    EXPECT_EQ(read(*f, 0, 1), (Bytes{0xFF}));
    spi(*f, {WRDI});
    spi(*f, cat({SE}, a3(0)));
    EXPECT_EQ(readStatus(*f, RDSR), 0x03);
    waitOut();
    EXPECT_EQ(readStatus(*f, RDSR), 0x00) << "WEL cleared when the program completed";
    // The program's 0x00 is still there, so the erase sent while busy was ignored.
    EXPECT_EQ(read(*f, 0, 1), (Bytes{0x00})) << "the sector erase sent while busy did nothing";
}

struct EraseCase {
    Bytes instruction;          // sent after WREN
    std::uint32_t first, last;  // erased range
};

class NorErase : public NorFlashTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(NorErase, ErasesItsWholeAlignedUnitToFF) {
    const EraseCase c = GetParam();
    auto f = chip("NOR2M");  // 256 KiB
    // The whole array is zeroed first, so bytes the erase reaches read 0xFF and the neighbours
    // just outside stay 0x00.
    f->poke(0, fill(f->size(), 0x00));
    command(*f, c.instruction);
    const Bytes all = f->peek(0, f->size());
    for (std::uint32_t a : {c.first, c.last}) EXPECT_EQ(all[a], 0xFF) << std::hex << a;
    if (c.first > 0) {
        EXPECT_EQ(all[c.first - 1], 0x00);
    }
    if (c.last + 1 < f->size()) {
        EXPECT_EQ(all[c.last + 1], 0x00);
    }
}

// For address 0x012345: 0x20 clears the 4 KiB sector 0x12000..0x12FFF, 0x52 the 32 KiB block
// 0x10000..0x17FFF, 0xD8 the 64 KiB block 0x10000..0x1FFFF; 0xC7 and 0x60 clear the whole 256 KiB.
INSTANTIATE_TEST_SUITE_P(Instructions, NorErase,
                         ::testing::Values(EraseCase{{0x20, 0x01, 0x23, 0x45}, 0x12000, 0x12FFF},
                                           EraseCase{{0x52, 0x01, 0x23, 0x45}, 0x10000, 0x17FFF},
                                           EraseCase{{0xD8, 0x01, 0x23, 0x45}, 0x10000, 0x1FFFF},
                                           EraseCase{{0xC7}, 0x00000, 0x3FFFF}, EraseCase{{0x60}, 0x00000, 0x3FFFF}));

TEST_F(NorFlashTest, InstructionsWithTheWrongByteCountAreNotCarriedOut) {
    auto f = chip("NOR2M");
    f->poke(0, {0x00});
    // command sends WREN first, so WEL still set at the end shows that none of these was carried
    // out.
    command(*f, {SE, 0, 0, 0, 0});  // one byte too many
    command(*f, {SE, 0, 0});        // one too few
    command(*f, {CE, 0});
    EXPECT_EQ(f->peek(0, 1), (Bytes{0x00}));
    EXPECT_EQ(readStatus(*f, RDSR), 0x02) << "WEL still set";
}

struct ProtectCase {
    std::uint8_t status;
    std::uint32_t address;
    bool programmed;
};

class NorProtect : public NorFlashTest, public ::testing::WithParamInterface<ProtectCase> {};

TEST_P(NorProtect, BlockProtectBitsRefuseProgramAndEraseAndClearWel) {
    const ProtectCase c = GetParam();
    auto f = chip("NOR16M");  // 2 MiB, BP0-BP2
    // command sends WREN first, so this WRSR is accepted and its value can be read back.
    command(*f, {WRSR, c.status});
    EXPECT_EQ(readStatus(*f, RDSR), c.status);
    spi(*f, {WREN});
    spi(*f, cat(cat({PP}, a3(c.address)), {0x00}));
    EXPECT_EQ(f->busy(), c.programmed);
    // A refused program clears WEL, while an accepted one keeps WEL set while its cycle runs.
    EXPECT_EQ(readStatus(*f, RDSR) & 0x02, c.programmed ? 0x02 : 0x00) << "WEL cleared when refused";
    waitOut();
    EXPECT_EQ(f->peek(c.address, 1), (Bytes{std::uint8_t(c.programmed ? 0x00 : 0xFF)}));
}

// The BP field sits in bits 2..4: 0x04 is BP=1, 0x10 is 4, 0x14 is 5 and 0x1C is 7; BP=1 guards
// 0x1F0000 up, so 0x1EFFFF still programs.
INSTANTIATE_TEST_SUITE_P(
    Table, NorProtect,
    ::testing::Values(ProtectCase{0x04, 0x1EFFFF, true},                                       // BP=1: top 64 KiB
                      ProtectCase{0x04, 0x1F0000, false}, ProtectCase{0x10, 0x17FFFF, true},   // BP=4: top 512 KiB
                      ProtectCase{0x10, 0x180000, false}, ProtectCase{0x14, 0x0FFFFF, true},   // BP=5: upper half
                      ProtectCase{0x14, 0x100000, false}, ProtectCase{0x1C, 0x000000, false},  // all
                      ProtectCase{0x00, 0x1FFFFF, true}));

TEST_F(NorFlashTest, ChipEraseIsRefusedWhileAnyBlockIsProtected) {
    auto f = chip("NOR16M");
    f->poke(0, {0x00});
    // BP=1 protects only the top 64 KiB, yet the chip erase is refused and address 0 keeps its
    // 0x00.
    command(*f, {WRSR, 0x04});
    spi(*f, {WREN});
    spi(*f, {CE});
    EXPECT_FALSE(f->busy());
    EXPECT_EQ(f->peek(0, 1), (Bytes{0x00}));
    EXPECT_EQ(readStatus(*f, RDSR), 0x04);
}

TEST_F(NorFlashTest, SrwdWithWriteProtectPinLocksTheStatusRegister) {
    auto f = chip("NOR16M");
    // 0x9C holds SRWD; with WP high WRSR is refused, and with WP low a plain WRSR clears the
    // register again.
    command(*f, {WRSR, 0x9C});
    f->setWriteProtectPin(true);
    spi(*f, {WREN});
    spi(*f, {WRSR, 0x00});
    EXPECT_FALSE(f->busy());
    EXPECT_EQ(readStatus(*f, RDSR), 0x9C) << "refused, WEL cleared";
    f->setWriteProtectPin(false);
    command(*f, {WRSR, 0x00});
    EXPECT_EQ(readStatus(*f, RDSR), 0x00);
}

TEST_F(NorFlashTest, EwsrVariantWritesStatusOnlyRightAfterEwsr) {
    auto f = chip("NOR16M-EWSR");
    EXPECT_EQ(readStatus(*f, RDSR), 0x1C) << "blocks protected at power-up";
    command(*f, {WRSR, 0x00});
    // Masking with 0xFC drops WEL and WIP so only the protect bits are compared.
    EXPECT_EQ(readStatus(*f, RDSR) & 0xFC, 0x1C) << "WREN does not open a status write";
    spi(*f, {EWSR});
    // Any instruction after EWSR, here a status read, closes the window before the WRSR.
    spi(*f, {RDSR, 0});
    spi(*f, {WRSR, 0x00});
    EXPECT_EQ(readStatus(*f, RDSR) & 0xFC, 0x1C) << "EWSR opens only the very next instruction";
    spi(*f, {EWSR});
    spi(*f, {WRSR, 0x00});
    waitOut();
    EXPECT_EQ(readStatus(*f, RDSR), 0x00);
    program(*f, 0x10, {0x12, 0x34});
    // Only the last byte clocked in is stored, at the command's address, so 0x11 keeps 0xFF.
    EXPECT_EQ(f->peek(0x10, 2), (Bytes{0x34, 0xFF})) << "byte program: one byte per command";
}

TEST_F(NorFlashTest, FourByteAddressing) {
    auto native = chip("NOR256M");  // always 4-byte mode
    native->poke(0x01234567, {0xAB});
    // In 4-byte mode data starts at index 5, after the instruction and four address bytes.
    EXPECT_EQ(spi(*native, cat(cat({READ}, a4(0x01234567)), {0}))[5], 0xAB);
    spi(*native, {WREN});
    spi(*native, cat(cat({PP}, a4(0x01FFFF00)), {0x11}));
    waitOut();
    EXPECT_EQ(native->peek(0x01FFFF00, 1), (Bytes{0x11}));

    auto switching = chip("NOR256M-3B");  // 3-byte mode at power-up
    switching->poke(0x01234567, {0xCD});
    // Different bytes at 0x01234567 and 0x00234567 show whether a command reached the full address
    // or only its low 24 bits.
    switching->poke(0x00234567, {0xEF});
    EXPECT_EQ(spi(*switching, cat(cat({READ}, a3(0x234567)), {0}))[4], 0xEF);
    EXPECT_EQ(spi(*switching, cat(cat({READ4}, a4(0x01234567)), {0}))[5], 0xCD) << "4-byte instruction";
    spi(*switching, {EN4B});
    EXPECT_EQ(spi(*switching, cat(cat({READ}, a4(0x01234567)), {0}))[5], 0xCD);
    spi(*switching, {WREN});
    spi(*switching, cat(cat({PP4}, a4(0x01000000)), {0x22}));
    waitOut();
    EXPECT_EQ(switching->peek(0x01000000, 1), (Bytes{0x22}));
    spi(*switching, {EX4B});
    EXPECT_EQ(spi(*switching, cat(cat({READ}, a3(0x234567)), {0}))[4], 0xEF);
}

TEST_F(NorFlashTest, StuckBusyKeepsWipSetAndIgnoresEverythingElse) {
    auto f = chip("NOR16M");
    f->setStuckBusy(true);
    // waitOut cannot end a stuck busy, and the WREN sent meanwhile is ignored, so releasing it
    // leaves status 0.
    waitOut();
    EXPECT_EQ(readStatus(*f, RDSR) & 0x01, 0x01);
    spi(*f, {WREN});
    EXPECT_EQ(readStatus(*f, RDSR), 0x01);
    f->setStuckBusy(false);
    EXPECT_EQ(readStatus(*f, RDSR), 0x00);
}

TEST_F(NorFlashTest, InitialStatusSetsBlockProtectionAtStart) {
    ChipConfig cfg = chipConfigFor("NOR64M");
    cfg.initialStatus = 0xFF;
    auto f = makeChip(cfg);
    // The 0xFF asked for keeps only the bits in 0xBC; WEL and WIP are not set by it.
    EXPECT_EQ(f->statusRegister(), 0xBC) << "BP0-BP3 and SRWD from 64 Mbit";
}

}  // namespace
