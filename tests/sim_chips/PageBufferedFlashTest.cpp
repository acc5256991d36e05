#include <gtest/gtest.h>

#include "tests/sim_chips/ChipBus.h"
#include "sim/chips/PageBufferedFlash.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint8_t STATUS = 0xD7;

Bytes a3(std::uint32_t a) { return {std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a)}; }

class PageBufferedFlashTest : public ::testing::Test {
protected:
    // The chips' clock alone (scale 0): a cycle ends only by waitOut(), no test
    // waits for real.
    void SetUp() override { SimClock::setScale(0.0); }
    Bytes arrayRead(Chip& c, std::uint32_t deviceAddress, std::size_t n) {
        const Bytes miso = spi(c, cat(cat({0x03}, a3(deviceAddress)), fill(n, 0)));
        return Bytes(miso.begin() + 4, miso.end());
    }
};

struct StatusCase {
    const char* model;
    std::uint8_t ready;  // D7 when idle
};

class PbfStatus : public PageBufferedFlashTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PbfStatus, ReadyBitIsSetWhenReadyAndClearWhenBusy) {
    const StatusCase c = GetParam();
    auto f = chip(c.model);
    EXPECT_EQ(readStatus(*f, STATUS), c.ready);
    spi(*f, cat({0x81}, a3(0)));  // page erase
    EXPECT_EQ(readStatus(*f, STATUS), c.ready & 0x7F);
    EXPECT_EQ(spi(*f, {STATUS, 0, 0, 0}),
              (Bytes{0xFF, std::uint8_t(c.ready & 0x7F), std::uint8_t(c.ready & 0x7F), std::uint8_t(c.ready & 0x7F)}))
        << "status repeats while CS stays low";
    waitOut();
    EXPECT_EQ(readStatus(*f, STATUS), c.ready);
}

// Bit 7 ready, bits 5-2 the density code, bit 0 binary pages.
INSTANTIATE_TEST_SUITE_P(Models, PbfStatus,
                         ::testing::Values(StatusCase{"PBF16M", 0xAD}, StatusCase{"PBF4M", 0x9D},
                                           StatusCase{"PBF4M-264", 0x9C}, StatusCase{"PBF1M-264", 0x8C},
                                           StatusCase{"PBF64M-1056", 0xBC}));

TEST_F(PageBufferedFlashTest, AnswersIdAndIgnoresAllButStatusWhileBusy) {
    auto f = chip("PBF16M");
    EXPECT_EQ(spi(*f, {0x9F, 0, 0, 0}), (Bytes{0xFF, 0x1F, 0x26, 0x00}));
    f->poke(0, {0x12});
    spi(*f, cat({0x81}, a3(0x200)));  // erase page 1
    EXPECT_EQ(spi(*f, {0x9F, 0, 0, 0}), fill(4, 0xFF));
    EXPECT_EQ(arrayRead(*f, 0, 1), (Bytes{0xFF}));
    spi(*f, cat(cat({0x84}, a3(0)), {0x55}));
    spi(*f, cat({0x81}, a3(0)));
    waitOut();
    EXPECT_EQ(f->peek(0, 1), (Bytes{0x12})) << "the erase sent while busy did nothing";
    EXPECT_EQ(static_cast<PageBufferedFlash&>(*f).buffer(1)[0], 0xFF) << "nor did the buffer write";
}

struct PathCase {
    const char* model;
    std::uint32_t byteAddress;
    std::uint32_t pageBits;  // the device address is page << pageBits | offset
};

class PbfWriteBuffer : public PageBufferedFlashTest, public ::testing::WithParamInterface<PathCase> {};

// The algorithm's write-buffer path: 84 with the offset in the page and the
// data, then 83 with the page address, in one go; then status polling.
TEST_P(PbfWriteBuffer, BufferWriteThenBufferToPageProgramsThePage) {
    const PathCase c = GetParam();
    auto f = chip(c.model);
    const std::uint32_t page = f->config().pageSize;
    const std::uint32_t pageNumber = c.byteAddress / page, offset = c.byteAddress % page;
    const std::uint32_t pageAddress = pageNumber << c.pageBits;
    const Bytes data = counting(page - offset, 0x21);

    spi(*f, cat(cat({0x84}, a3(offset)), data));
    EXPECT_FALSE(f->busy()) << "a buffer write is not a program";
    spi(*f, cat({0x83}, a3(pageAddress)));
    EXPECT_EQ(readStatus(*f, STATUS) & 0x80, 0x00);
    waitOut();
    EXPECT_EQ(readStatus(*f, STATUS) & 0x80, 0x80);

    EXPECT_EQ(f->peek(c.byteAddress, data.size()), data);
    EXPECT_EQ(arrayRead(*f, pageAddress | offset, data.size()), data);
    // Main memory page read: 4 dummy bytes, wraps inside the page.
    const Bytes pageRead = spi(*f, cat(cat({0xD2}, a3(pageAddress | (page - 1))), fill(4 + 2, 0)));
    EXPECT_EQ(pageRead[8], data.back());
    EXPECT_EQ(pageRead[9], offset == 0 ? data.front() : 0xFF);
    // Continuous read with a dummy byte runs on into the next page.
    const Bytes fast = spi(*f, cat(cat({0x0B}, a3(pageAddress | (page - 1))), {0, 0, 0}));
    EXPECT_EQ(fast[5], data.back());
    EXPECT_EQ(fast[6], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Models, PbfWriteBuffer,
                         ::testing::Values(PathCase{"PBF4M", 0x300, 8}, PathCase{"PBF16M", 1000, 9},
                                           PathCase{"PBF4M-264", 1000, 9},  // page 3, offset 208: 00 06 D0
                                           PathCase{"PBF16M-528", 528 * 7, 10}));

TEST_F(PageBufferedFlashTest, ProgramWithoutEraseAndsAndWithEraseReplaces) {
    auto f = chip("PBF4M");
    f->poke(0x100, fill(256, 0x0F));
    spi(*f, cat(cat({0x84}, a3(0)), fill(256, 0xF5)));
    spi(*f, cat({0x88}, a3(0x100)));
    waitOut();
    EXPECT_EQ(f->peek(0x100, 256), fill(256, 0x05));
    spi(*f, cat({0x83}, a3(0x100)));
    waitOut();
    EXPECT_EQ(f->peek(0x100, 256), fill(256, 0xF5));
}

TEST_F(PageBufferedFlashTest, TheBufferKeepsItsBytesBetweenPrograms) {
    auto f = chip("PBF4M");
    spi(*f, cat(cat({0x84}, a3(0)), fill(256, 0xAA)));
    spi(*f, cat({0x83}, a3(0x000)));
    waitOut();
    // A partial buffer write: the rest of the page comes from the old buffer.
    spi(*f, cat(cat({0x84}, a3(0x10)), {0x01, 0x02}));
    spi(*f, cat({0x83}, a3(0x100)));
    waitOut();
    Bytes expected = fill(256, 0xAA);
    expected[0x10] = 0x01;
    expected[0x11] = 0x02;
    EXPECT_EQ(f->peek(0x100, 256), expected);
    // Buffer 2 is separate, and can be read back.
    spi(*f, cat(cat({0x87}, a3(0xFF)), {0x5A, 0xA5}));
    const Bytes b2 = spi(*f, cat(cat({0xD6}, a3(0xFF)), {0, 0, 0}));
    EXPECT_EQ(b2[5], 0x5A);
    EXPECT_EQ(b2[6], 0xA5) << "buffer reads wrap inside the buffer";
    EXPECT_EQ(static_cast<PageBufferedFlash&>(*f).buffer(2)[0], 0xA5);
}

TEST_F(PageBufferedFlashTest, PageBlockAndChipErase) {
    auto f = chip("PBF4M");  // 256-byte pages, 2 KiB blocks
    f->poke(0, fill(f->size(), 0x00));
    spi(*f, cat({0x81}, a3(0x0300)));
    waitOut();
    EXPECT_EQ(f->peek(0x2FF, 258), cat(cat({0x00}, fill(256, 0xFF)), {0x00}));
    spi(*f, cat({0x50}, a3(0x0900)));  // a page of block 1
    waitOut();
    EXPECT_EQ(f->peek(0x7FF, 1), (Bytes{0x00}));
    EXPECT_EQ(f->peek(0x800, 0x800), fill(0x800, 0xFF));
    EXPECT_EQ(f->peek(0x1000, 1), (Bytes{0x00}));

    spi(*f, {0xC7});  // the chip erase is four bytes
    spi(*f, {0xC7, 0x94, 0x80, 0x9B});
    EXPECT_FALSE(f->busy());
    spi(*f, {0xC7, 0x94, 0x80, 0x9A});
    waitOut();
    EXPECT_EQ(f->peek(0, f->size()), fill(f->size(), 0xFF));
}

TEST_F(PageBufferedFlashTest, WriteProtectPinGuardsTheArrayNotTheBuffers) {
    auto f = chip("PBF4M");
    f->setWriteProtectPin(true);
    spi(*f, cat(cat({0x84}, a3(0)), {0x00}));
    spi(*f, cat({0x83}, a3(0)));
    spi(*f, cat({0x81}, a3(0x100)));
    EXPECT_FALSE(f->busy());
    EXPECT_EQ(f->peek(0, 1), (Bytes{0xFF}));
    EXPECT_EQ(static_cast<PageBufferedFlash&>(*f).buffer(1)[0], 0x00);
}

}  // namespace
