// The Tamsel shift queue: SS, data, OE and delays performed in order, bytes
// returned in queue order, and the queue left in place for the next shift.

#include <unistd.h>

#include <chrono>
#include <vector>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

constexpr std::uint32_t kFirst = 2200000001u;

class TamselQueue : public ::testing::Test {
protected:
    void SetUp() override {
        tq.control.loadDefaultBench();
        tq.control.setTimeScale(0.001);
        h = tq.openReady(0);
        ASSERT_GT(h, 0);
        tq.control.clearTrace(kFirst);
    }
    // Queues WREN and a one-byte page program at address (the queue cleared first).
    void queueProgram(std::uint32_t address, std::uint8_t value) {
        const std::uint8_t wren[1] = {0x06};
        const std::uint8_t program[5] = {0x02, std::uint8_t(address >> 16), std::uint8_t(address >> 8),
                                         std::uint8_t(address), value};
        tq.spi_queue_clear(h);
        tq.spi_queue_ss(h, 1);
        tq.spi_queue_array(h, 1, wren);
        tq.spi_queue_ss(h, 0);
        tq.spi_queue_ss(h, 1);
        tq.spi_queue_array(h, 5, program);
        tq.spi_queue_ss(h, 0);
    }

    Tamsel tq;
    int h = 0;
};

TEST_F(TamselQueue, PerformsItemsInOrderAndReturnsBytesInQueueOrder) {
    const std::uint8_t jedec[4] = {0x9F, 0, 0, 0};
    const std::uint8_t rdsr[2] = {0x05, 0};
    tq.spi_queue_clear(h);
    tq.spi_queue_oe(h, 0);  // outputs off: the chip sees nothing
    tq.spi_queue_ss(h, 1);
    tq.spi_queue_array(h, 4, jedec);
    tq.spi_queue_ss(h, 0);
    tq.spi_queue_oe(h, 1);
    tq.spi_queue_ss(h, 1);
    tq.spi_queue_array(h, 4, jedec);
    tq.spi_queue_ss(h, 0);
    tq.spi_queue_delay_ns(h, 20000);
    tq.spi_queue_ss(h, 1);
    tq.spi_queue_array(h, 2, rdsr);
    tq.spi_queue_ss(h, 0);
    ASSERT_EQ(tq.spi_batch_length(h), 10);

    std::uint8_t in[16] = {};
    ASSERT_EQ(tq.spi_batch_shift(h, 16, in), 10);
    const std::uint8_t expected[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x40, 0x15, 0xFF, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 10), std::vector<std::uint8_t>(expected, expected + 10));

    EXPECT_EQ(
        tq.control.callTrace(kFirst),
        (std::vector<std::string>{"spi_queue_clear", "spi_queue_oe 0", "spi_queue_ss 1", "spi_queue_array 9F 00 00 00",
                                  "spi_queue_ss 0", "spi_queue_oe 1", "spi_queue_ss 1", "spi_queue_array 9F 00 00 00",
                                  "spi_queue_ss 0", "spi_queue_delay_ns 20000", "spi_queue_ss 1",
                                  "spi_queue_array 05 00", "spi_queue_ss 0", "batch_length", "batch_shift 16"}));
    EXPECT_EQ(tq.control.busTrace(kFirst),
              (std::vector<std::string>{"oe 0", "ss 01", "xfer 9F 00 00 00 > FF FF FF FF", "ss 00", "oe 1", "ss 01",
                                        "xfer 9F 00 00 00 > FF EF 40 15", "ss 00", "delay 20000", "ss 01",
                                        "xfer 05 00 > FF 00", "ss 00"}));
}

TEST_F(TamselQueue, ShiftRepeatsTheQueueAndKeepsIt) {
    // WREN, then a one-byte page program at 0x000010, as one queue shifted twice:
    // the second shift programs again (AND), and the queue stays as it was.
    queueProgram(0x000010, 0xF0);
    tq.spi_queue_delay_ns(h, 5000000);  // 5 ms, longer than the page program
    ASSERT_EQ(tq.spi_batch_shift(h, 0, nullptr), 0);
    EXPECT_EQ(tq.control.readChip(kFirst, 0, 0x10, 1)[0], 0xF0);

    tq.control.writeChip(kFirst, 0, 0x10, {0x3C});
    ASSERT_EQ(tq.spi_batch_length(h), 6);
    std::uint8_t in[6];
    ASSERT_EQ(tq.spi_batch_shift(h, 6, in), 6);
    EXPECT_EQ(tq.control.readChip(kFirst, 0, 0x10, 1)[0], 0x30);  // 0x3C AND 0xF0

    // A short buffer gets the first bytes only; the count says how many.
    std::uint8_t two[2];
    EXPECT_EQ(tq.spi_batch_shift(h, 2, two), 2);
    // Count 0 and no buffer: performed, nothing stored.
    EXPECT_EQ(tq.spi_batch_shift(h, 0, nullptr), 0);
    EXPECT_EQ(tq.spi_batch_shift(h, -1, nullptr), -9);
    int shifts = 0;
    for (const auto& line : tq.control.callTrace(kFirst)) shifts += line.rfind("batch_shift", 0) == 0;
    EXPECT_EQ(shifts, 5);
}

TEST_F(TamselQueue, DelaysReallyElapse) {
    tq.control.setTimeScale(1.0);
    tq.spi_queue_clear(h);
    tq.spi_queue_delay_ns(h, 20000000);  // 20 ms
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(tq.spi_batch_shift(h, 0, nullptr), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(tq.sleep_ms(15), 15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    tq.control.setTimeScale(0.001);
}

// A page program (0.7 ms) polled with one status read per shift (a round trip
// of 125 us and 16 us of bits at 1 MHz): the chip's cycle and the link run on
// one clock, so unpaced four polls find it busy whether the host dawdles
// between calls or not.
TEST_F(TamselQueue, BusyPollsDoNotDependOnHowFastTheHostCalls) {
    tq.control.setTimeScale(0.0);  // the modelled clock alone
    auto busyPolls = [&](bool slowHost) {
        queueProgram(0x000100, 0x5A);
        EXPECT_EQ(tq.spi_batch_shift(h, 0, nullptr), 0);
        int busy = 0;
        while (busy < 100 && (tq.exchange(h, {0x05, 0x00})[1] & 0x01)) {
            ++busy;
            if (slowHost) usleep(2000);
        }
        return busy;
    };
    EXPECT_EQ(busyPolls(false), 4);
    EXPECT_EQ(busyPolls(true), 4);
    tq.control.setTimeScale(0.001);
}

TEST_F(TamselQueue, SlaveSelectPolarityAndPower) {
    // Target power query answers 1 when on.
    EXPECT_EQ(tq.target_power(h, 0x80), 1);
    EXPECT_EQ(tq.exchange(h, {0x9F, 0, 0, 0}), (std::vector<std::uint8_t>{0xFF, 0xEF, 0x40, 0x15}));
    // Active-high select: the asserted line deselects the chip.
    ASSERT_EQ(tq.spi_configure(h, 0, 0, 0, 1), 0);
    EXPECT_EQ(tq.exchange(h, {0x9F, 0, 0, 0}), (std::vector<std::uint8_t>(4, 0xFF)));
    ASSERT_EQ(tq.spi_configure(h, 0, 0, 0, 0), 0);
    // Another select line: no chip there.
    tq.spi_queue_clear(h);
    tq.spi_queue_ss(h, 2);
    const std::uint8_t jedec[4] = {0x9F, 0, 0, 0};
    tq.spi_queue_array(h, 4, jedec);
    tq.spi_queue_ss(h, 0);
    std::uint8_t in[4];
    ASSERT_EQ(tq.spi_batch_shift(h, 4, in), 4);
    EXPECT_EQ(in[1], 0xFF);
    // Power off: MISO floats high.
    EXPECT_EQ(tq.target_power(h, 0), 0);
    EXPECT_EQ(tq.target_power(h, 0x80), 0);
    EXPECT_EQ(tq.exchange(h, {0x9F, 0, 0, 0}), (std::vector<std::uint8_t>(4, 0xFF)));
}

}  // namespace
