// What travels over a Velkin adapter's I2C and SPI buses to the default
// bench's 24C256 and 25x640.

#include <thread>
#include <vector>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint32_t kFirst = 1100000001u;

class VelkinBus : public ::testing::Test {
protected:
    void SetUp() override {
        vk.control.loadDefaultBench();
        // The modelled clock alone: what the chip sees depends only on the calls.
        vk.control.setTimeScale(0.0);
        h = vk.openReady(0);
        ASSERT_GT(h, 0);
    }

    // ACK polling: an empty write until the EEPROM answers its address again.
    int pollUntilReady() {
        int nacks = 0;
        std::uint16_t moved = 0;
        while (vk.i2c_write_ext(h, 0x50, 0, 0, nullptr, &moved) == 3) {
            ++nacks;
            if (nacks > 100000) break;
        }
        return nacks;
    }

    std::vector<std::uint8_t> randomRead(std::uint16_t address, std::uint16_t count) {
        std::uint8_t pointer[2] = {std::uint8_t(address >> 8), std::uint8_t(address)};
        std::uint16_t moved = 0;
        EXPECT_EQ(vk.i2c_write_ext(h, 0x50, 0, 2, pointer, &moved), 0);
        std::vector<std::uint8_t> data(count);
        EXPECT_EQ(vk.i2c_read_ext(h, 0x50, 0, count, data.data(), &moved), 0);
        EXPECT_EQ(moved, count);
        return data;
    }

    Velkin vk;
    int h = 0;
};

TEST_F(VelkinBus, I2cPageWriteWrapsInItsPageAndReadsBack) {
    // 64 bytes from 0x0130: the 24C256's 64-byte page 0x0100-0x013F takes them,
    // wrapping to 0x0100 after 0x013F.
    std::vector<std::uint8_t> frame = {0x01, 0x30};
    for (int i = 0; i < 64; ++i) frame.push_back(std::uint8_t(i));
    std::uint16_t moved = 0;
    ASSERT_EQ(vk.i2c_write_ext(h, 0x50, 0, std::uint16_t(frame.size()), frame.data(), &moved), 0);
    EXPECT_EQ(moved, 66);

    // The write cycle (3.5 ms) runs on the adapter's clock from the STOP: each poll
    // costs a round trip (1 ms) and its address byte (90 us at 100 kHz), so the
    // fourth is the first the chip acknowledges, however fast the host is.
    EXPECT_EQ(pollUntilReady(), 3);

    std::vector<std::uint8_t> page = randomRead(0x0100, 64);
    for (int i = 0; i < 64; ++i) {
        std::uint8_t expected = std::uint8_t(i < 0x30 ? i + 0x10 : i - 0x30);
        ASSERT_EQ(page[std::size_t(i)], expected) << i;
    }
    EXPECT_EQ(vk.control.readChip(kFirst, 0, 0x0100, 64), page);
    // The neighbour pages stay erased.
    EXPECT_EQ(randomRead(0x00FF, 1)[0], 0xFF);
    EXPECT_EQ(randomRead(0x0140, 1)[0], 0xFF);
}

TEST_F(VelkinBus, NackWhileBusyAndWithoutPullupsOrPower) {
    std::uint8_t frame[3] = {0x00, 0x00, 0x5A};
    std::uint16_t moved = 99;
    ASSERT_EQ(vk.i2c_write_ext(h, 0x50, 0, 3, frame, &moved), 0);
    // The write cycle does not end (a timing-free stand-in for "still busy").
    vk.control.fault(kFirst, 0, "stuck-busy on");
    // Busy: the address is not acknowledged and nothing moves.
    std::uint8_t byte = 0;
    EXPECT_EQ(vk.i2c_read_ext(h, 0x50, 0, 1, &byte, &moved), 3);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(vk.i2c_write_ext(h, 0x50, 0, 3, frame, &moved), 3);
    EXPECT_EQ(moved, 0);
    vk.control.fault(kFirst, 0, "stuck-busy off");
    pollUntilReady();
    EXPECT_EQ(randomRead(0, 1)[0], 0x5A);

    // Nobody answers at another address.
    EXPECT_EQ(vk.i2c_write_ext(h, 0x51, 0, 3, frame, &moved), 3);
    // Pull-ups off: the bus is dead.
    EXPECT_EQ(vk.i2c_pullup(h, 0), 0);
    EXPECT_EQ(vk.i2c_read_ext(h, 0x50, 0, 1, &byte, &moved), 3);
    EXPECT_EQ(vk.i2c_pullup(h, 3), 3);
    // Target power off: the chip is unpowered.
    EXPECT_EQ(vk.target_power(h, 0), 0);
    EXPECT_EQ(vk.target_power(h, 0x80), 0);
    EXPECT_EQ(vk.i2c_read_ext(h, 0x50, 0, 1, &byte, &moved), 3);
    EXPECT_EQ(vk.target_power(h, 3), 3);
    EXPECT_EQ(vk.target_power(h, 0x80), 3);
    EXPECT_EQ(randomRead(0, 1)[0], 0x5A);
}

// The address is acknowledged before any data: a page write that follows the
// last one too soon is refused whole, as on a real bus, and nothing of it lands.
TEST_F(VelkinBus, AWriteBeforeTheWriteCycleEndsIsRefusedAtItsAddress) {
    struct Case {
        std::uint32_t waitMs;  // the program's sleep between the two page writes
        int status;            // of the second write
    };
    // The next address byte ends a round trip and 90 us after the sleep.
    for (const Case c : {Case{0, 3}, Case{2, 3}, Case{3, 0}}) {
        SCOPED_TRACE(c.waitMs);
        vk.control.fillChip(kFirst, 0, 0xFF);
        std::vector<std::uint8_t> first = {0x00, 0x00, 0x11, 0x22};
        std::vector<std::uint8_t> second = {0x00, 0x40, 0x33, 0x44};
        std::uint16_t moved = 0;
        ASSERT_EQ(vk.i2c_write_ext(h, 0x50, 0, 4, first.data(), &moved), 0);
        vk.sleep_ms(c.waitMs);
        EXPECT_EQ(vk.i2c_write_ext(h, 0x50, 0, 4, second.data(), &moved), c.status);
        EXPECT_EQ(moved, c.status == 0 ? 4 : 0);
        EXPECT_EQ(vk.control.readChip(kFirst, 0, 0x40, 2),
                  c.status == 0 ? (std::vector<std::uint8_t>{0x33, 0x44}) : (std::vector<std::uint8_t>{0xFF, 0xFF}));
        auto bus = vk.control.busTrace(kFirst);
        EXPECT_EQ(bus.back(), c.status == 0 ? "i2c-write 50 00 40 33 44 ACK" : "i2c-write 50 NACK");
        pollUntilReady();
    }
}

TEST_F(VelkinBus, SpiExchangeAndWhatTheChipSees) {
    const std::uint8_t rdsr[2] = {0x05, 0x00};
    const std::uint8_t wren[1] = {0x06};
    std::uint8_t in[8] = {};
    ASSERT_EQ(vk.spi_configure(h, 0, 0, 0), 0);
    ASSERT_EQ(vk.spi_write(h, 1, wren, 1, in), 1);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_EQ(in[1], 0x02);  // WEL set by the WREN, which ended at its own slave-select release

    // Reversed bit order: the chip sees 0xA0 (garbage) for 0x05 and answers nothing useful,
    // while 0xA0 sent reversed arrives as RDSR and its answer comes back reversed.
    ASSERT_EQ(vk.spi_configure(h, 0, 0, 1), 0);
    const std::uint8_t rdsrReversed[2] = {0xA0, 0x00};
    ASSERT_EQ(vk.spi_write(h, 2, rdsrReversed, 2, in), 2);
    EXPECT_EQ(in[1], 0x40);  // 0x02 reversed

    // A mode the chip does not sample in (mode 1) garbles the instruction.
    ASSERT_EQ(vk.spi_configure(h, 0, 1, 0), 0);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_NE(in[1], 0x02);
    ASSERT_EQ(vk.spi_configure(h, 1, 1, 0), 0);  // mode 3 works
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_EQ(in[1], 0x02);

    // Active-high slave select: the chip never sees a select during the exchange.
    ASSERT_EQ(vk.spi_master_ss_polarity(h, 1), 0);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_EQ(in[1], 0xFF);
    ASSERT_EQ(vk.spi_master_ss_polarity(h, 0), 0);

    // Unpowered target: MISO floats high.
    ASSERT_EQ(vk.target_power(h, 0), 0);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_EQ(in[0], 0xFF);
    EXPECT_EQ(in[1], 0xFF);

    auto bus = vk.control.busTrace(kFirst);
    ASSERT_GE(bus.size(), 3u);
    EXPECT_EQ(bus[bus.size() - 3], "ss on");
    EXPECT_EQ(bus[bus.size() - 2], "xfer 05 00 > FF FF");
    EXPECT_EQ(bus[bus.size() - 1], "ss off");
}

TEST_F(VelkinBus, I2cFlagsRepeatedStartAndTenBitAddress) {
    vk.control.writeChip(kFirst, 0, 0x2000, {0x11, 0x22, 0x33});
    // The address write without STOP, then the read with a repeated START: a random read.
    std::uint8_t pointer[2] = {0x20, 0x01};
    std::uint16_t moved = 0;
    ASSERT_EQ(vk.i2c_write_ext(h, 0x50, 0x04, 2, pointer, &moved), 0);
    std::uint8_t data[2] = {};
    ASSERT_EQ(vk.i2c_read_ext(h, 0x50, 0, 2, data, &moved), 0);
    EXPECT_EQ(data[0], 0x22);
    EXPECT_EQ(data[1], 0x33);
    // The address pointer runs on: a current-address read continues after 0x2002.
    ASSERT_EQ(vk.i2c_read_ext(h, 0x50, 0, 1, data, &moved), 0);
    EXPECT_EQ(data[0], 0xFF);
    // A ten-bit address reaches no 7-bit chip.
    EXPECT_EQ(vk.i2c_read_ext(h, 0x50, 0x01 | 0x02, 1, data, &moved), 3);
    EXPECT_EQ(moved, 0);
}

TEST_F(VelkinBus, PowerCycleClearsVolatileState) {
    const std::uint8_t wren[1] = {0x06};
    const std::uint8_t rdsr[2] = {0x05, 0x00};
    std::uint8_t in[2] = {};
    ASSERT_EQ(vk.spi_write(h, 1, wren, 1, in), 1);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    ASSERT_EQ(in[1], 0x02);
    ASSERT_EQ(vk.target_power(h, 0), 0);
    ASSERT_EQ(vk.target_power(h, 3), 3);
    ASSERT_EQ(vk.spi_write(h, 2, rdsr, 2, in), 2);
    EXPECT_EQ(in[1], 0x00);  // WEL is off after power-up
}

TEST_F(VelkinBus, SpiNeedsTheSubsystemEnabled) {
    int fresh = vk.open_ext(1, nullptr);
    ASSERT_GT(fresh, 0);
    std::uint8_t out[1] = {0x05}, in[1] = {};
    EXPECT_EQ(vk.spi_write(fresh, 1, out, 1, in), -10);
    EXPECT_EQ(vk.i2c_write_ext(fresh, 0x50, 0, 1, out, nullptr), -10);
    EXPECT_EQ(vk.configure(fresh, 3), 3);
    EXPECT_EQ(vk.spi_write(fresh, 1, out, 1, in), 1);
    vk.close(fresh);
}

TEST_F(VelkinBus, CallTraceAndAccounting) {
    vk.control.clearTrace(kFirst);
    long long callsBefore = vk.control.query(kFirst, "calls");
    long long timeBefore = vk.control.query(kFirst, "bus-time-ns");
    std::uint8_t frame[2] = {0x00, 0x10};
    std::uint16_t moved = 0;
    vk.i2c_write_ext(h, 0x50, 0x04, 2, frame, &moved);
    vk.sleep_ms(1);
    vk.i2c_bitrate(h, 400);
    EXPECT_EQ(vk.control.callTrace(kFirst),
              (std::vector<std::string>{"i2c_write_ext 50 4 2", "sleep_ms 1", "i2c_bitrate 400"}));
    EXPECT_EQ(vk.control.query(kFirst, "calls"), callsBefore + 2);  // the sleep names no handle
    EXPECT_GE(vk.control.query(kFirst, "bus-bytes"), 3);
    // Modelled (unscaled), whatever the host took: two round trips of 1 ms, three
    // bytes of 9 bits at 100 kHz and the 1 ms sleep.
    EXPECT_EQ(vk.control.query(kFirst, "bus-time-ns") - timeBefore, 3270000);
}

}  // namespace
