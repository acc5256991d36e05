/*
 * Drives bus traffic on the test thread while a second thread calls the control interface on the
 * same chip, for each of four models, and checks at the end that the control side's poke is still
 * in the array.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/sim_chips/ChipBus.h"

using namespace ::kestrane::sim;
using namespace orvanta::kestrane::gui::tests;

namespace {

// An adapter thread drives the bus while the control interface peeks, pokes
// and flips pins from another: the chip's own lock keeps both consistent.
TEST(ChipConcurrency, BusTrafficAndControlAccessRunTogether) {
    SimClock::setScale(0.0);
    for (const char* model : {"NOR16M", "25x640", "PBF4M", "24C256"}) {
        SCOPED_TRACE(model);
        auto c = chip(model);
        std::atomic<bool> done{false};
        std::thread control([&] {
            // Runs at least 100 rounds and keeps going until the bus loop sets done, so the two
            // threads overlap for the whole of the bus traffic.
            for (int n = 0; n < 100 || !done.load(); ++n) {
                c->poke(0x40, {0x12});
                (void)c->peek(0, 64);
                (void)c->statusRegister();
                (void)c->busy();
                c->setWriteProtectPin(false);
            }
        });
        for (int i = 0; i < 200; ++i) {
            if (c->spi()) {
                spi(*c, {0x06});
                spi(*c, {0x02, 0x00, 0x00, 0x00, std::uint8_t(i)});
                spi(*c, {0x05, 0x00});
                spi(*c, {0x03, 0x00, 0x00, 0x00, 0x00});
            } else {
                i2cWrite(*c, 0x50, {0x00, 0x00, std::uint8_t(i)});
                i2cRead(*c, 0x50, 4);
            }
        }
        done = true;
        control.join();
        // All bus writes target address 0, so 0x40 can only hold what the control thread poked.
        EXPECT_EQ(c->peek(0x40, 1), (Bytes{0x12}));
    }
}

}  // namespace
