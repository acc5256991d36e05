// Enumeration, handles and bit rates of both stand-in libraries.

#include <vector>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

// The Velkin library lists only its three velkin lines; the single tamsel adapter is counted by
// the Tamsel library instead.
const char* const kThreeVelkins = "scale 0.001\n"
                                  "adapter velkin port=0 serial=1100000001\n"
                                  "adapter velkin port=3 serial=1234567890 in-use\n"
                                  "adapter velkin port=7 serial=1100000009\n"
                                  "adapter tamsel port=0 serial=2200000001\n";

TEST(SimLibraryAdapters, EnumerationMarksPortsInUse) {
    Velkin vk;
    vk.control.loadBench(kThreeVelkins);
    // A count of 0 with a null array still returns the number of adapters.
    ASSERT_EQ(vk.find_devices(0, nullptr), 3);

    std::uint16_t ports[3] = {};
    std::uint32_t ids[3] = {};
    EXPECT_EQ(vk.find_devices_ext(3, ports, 3, ids), 3);
    EXPECT_EQ(ports[0], 0x0000);
    // Bit 15 (0x8000) flags a port in use, and the low bits hold the port number.
    EXPECT_EQ(ports[1], 0x8003);  // held by another process
    EXPECT_EQ(ports[2], 0x0007);
    EXPECT_EQ(ids[1], 1234567890u);
    // An in-use port cannot be opened, and the call returns -7.
    EXPECT_EQ(vk.open_ext(3, nullptr), -7);

    // A port this process holds is in use too, until it is closed.
    int h = vk.open_ext(7, nullptr);
    ASSERT_GT(h, 0);
    EXPECT_EQ(vk.unique_id(h), 1100000009u);
    EXPECT_EQ(vk.open_ext(7, nullptr), -7);
    vk.find_devices_ext(3, ports, 3, ids);
    EXPECT_EQ(ports[2], 0x8007);
    EXPECT_EQ(vk.close(h), 0);
    vk.find_devices_ext(3, ports, 3, ids);
    EXPECT_EQ(ports[2], 0x0007);

    // Short arrays are filled only as far as they reach.
    std::uint16_t one[1] = {0xAAAA};
    // The return value is the total number of adapters even when the array is shorter; only one[0]
    // is written.
    EXPECT_EQ(vk.find_devices(1, one), 3);
    EXPECT_EQ(one[0], 0x0000);
    EXPECT_EQ(vk.open_ext(9, nullptr), -7);  // no adapter at that port

    // The other family's adapters belong to the other library.
    Tamsel tq;
    tq.control.loadBench(kThreeVelkins);
    EXPECT_EQ(tq.find_devices(0, nullptr), 1);
}

TEST(SimLibraryAdapters, StaleAndClosedHandlesFail) {
    Velkin vk;
    Tamsel tq;
    vk.control.loadDefaultBench();
    tq.control.loadDefaultBench();
    int v = vk.open_ext(0, nullptr);
    int t = tq.open_ext(0, nullptr);
    ASSERT_GT(v, 0);
    ASSERT_GT(t, 0);
    EXPECT_EQ(vk.close(v), 0);
    EXPECT_EQ(tq.close(t), 0);

    // The cases are a closed handle, zero, a negative value and a number never issued. Velkin
    // calls answer -9, Tamsel calls answer -10, and close returns a negative value without failing
    // the test.
    for (int handle : {v, 0, -3, 987654}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(vk.spi_bitrate(handle, 1000), -9);
        EXPECT_EQ(vk.target_power(handle, 0x80), -9);
        EXPECT_EQ(vk.i2c_write_ext(handle, 0x50, 0, 0, nullptr, nullptr), -9);
        EXPECT_LT(vk.close(handle), 0);  // tolerated, and says so
        EXPECT_EQ(tq.spi_batch_shift(handle, 0, nullptr), -10);
        EXPECT_EQ(tq.spi_queue_ss(handle, 1), -10);
        EXPECT_LT(tq.close(handle), 0);
    }

    // Replacing the bench makes every open handle stale.
    v = vk.open_ext(1, nullptr);
    ASSERT_GT(v, 0);
    // Reloading the bench leaves v pointing at nothing, so later calls on it return -9.
    vk.control.loadDefaultBench();
    EXPECT_EQ(vk.configure(v, 3), -9);
    // Handle numbers keep increasing across closes and bench reloads.
    EXPECT_GT(vk.open_ext(1, nullptr), v);  // handles are never reused
}

struct RateCase {
    int request;
    int expected;
};

TEST(SimLibraryAdapters, BitRatesRoundToOfferedRates) {
    Velkin vk;
    Tamsel tq;
    vk.control.loadDefaultBench();
    tq.control.loadDefaultBench();
    int v = vk.open_ext(0, nullptr);
    int t = tq.open_ext(0, nullptr);
    ASSERT_GT(v, 0);
    ASSERT_GT(t, 0);

    // I2C requests below 1 clamp to 1, and 99 and 100 pass through unchanged. Higher values round
    // down to an offered rate, with 800 as the ceiling.
    const RateCase i2c[] = {{-5, 1},    {0, 1},     {1, 1},     {99, 99},    {100, 100},
                            {399, 350}, {400, 400}, {799, 750}, {1000, 800}, {32767, 800}};
    for (auto c : i2c) EXPECT_EQ(vk.i2c_bitrate(v, c.request), c.expected) << c.request;
    // SPI requests below 125 rise to 125, others round down to 1000, 4000 or 8000, and 8000 is the
    // ceiling.
    const RateCase spi[] = {{0, 125},     {124, 125},   {125, 125},   {1000, 1000},
                            {1500, 1000}, {7999, 4000}, {8000, 8000}, {32767, 8000}};
    for (auto c : spi) EXPECT_EQ(vk.spi_bitrate(v, c.request), c.expected) << c.request;
    const RateCase tamsel[] = {{0, 1},         {1, 1},         {1000, 1000},   {3000, 2857},
                               {20000, 20000}, {39999, 20000}, {40000, 40000}, {50000, 40000}};
    for (auto c : tamsel) EXPECT_EQ(tq.spi_bitrate(t, c.request), c.expected) << c.request;
    // The control interface reports the rate from the last spi_bitrate call, 40000 after the 50000
    // request.
    EXPECT_EQ(tq.control.query(2200000001u, "spi-bitrate"), 40000);
}

TEST(SimLibraryAdapters, BenchTextErrorsNameTheLine) {
    Velkin vk;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"adapter velkin\nchip 24C999\n", "bench line 2: unknown chip model '24C999'"},
        {"chip 24C256\n", "bench line 1: 'chip' before any 'adapter'"},
        {"adapter velkin port=1\nadapter velkin port=1\n", "bench line 2: port 1 used twice"},
        {"adapter velkin colour=red\n", "bench line 1: unknown adapter option 'colour'"},
        {"scale fast\n", "bench line 1: 'scale' needs a number from 0, not 'fast'"},
        {"adapter velkin port=256\n", "bench line 1: 'port' needs a number up to 255, not '256'"},
    };
    // Each text must make loadBench throw SimControlError, and its message gives the 1-based bench
    // line and the offending value.
    for (const auto& c : cases) {
        try {
            vk.control.loadBench(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ::kestrane::sim::SimControlError& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

}  // namespace
