// Both libraries driven from several threads at once, one adapter each, while
// the control interface reads traces and chip memory: no data race, no mix-up.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

// One thread per adapter and library, on ports 0 and 1, and a third kind of thread reading traces,
// chip memory and call counts at the same time.
TEST(SimLibraryConcurrency, AdaptersOnTheirOwnThreads) {
    Velkin vk;
    Tamsel tq;
    vk.control.loadDefaultBench();
    tq.control.loadDefaultBench();
    // A small time scale keeps the modelled delays short in host time.
    vk.control.setTimeScale(0.0001);
    tq.control.setTimeScale(0.0001);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int port = 0; port < 2; ++port) {
        threads.emplace_back([&, port] {
            int h = tq.openReady(port);
            for (int i = 0; i < 200; ++i)
                if (tq.exchange(h, {0x9F, 0, 0, 0}) != std::vector<std::uint8_t>{0xFF, 0xEF, 0x40, 0x15}) ++failures;
            tq.close(h);
        });
        threads.emplace_back([&, port] {
            int h = vk.openReady(port);
            // The first two bytes are the memory address (0x00, port), so port p writes 0xA0+p at
            // address p of its own chip.
            std::uint8_t frame[3] = {0x00, std::uint8_t(port), std::uint8_t(0xA0 + port)};
            std::uint16_t moved = 0;
            for (int i = 0; i < 100; ++i) {
                // The write is repeated while the call returns 3, then the thread sleeps one
                // millisecond before the next round.
                while (vk.i2c_write_ext(h, 0x50, 0, 3, frame, &moved) == 3) {}
                vk.sleep_ms(1);
            }
            vk.close(h);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 100; ++i) {
            tq.control.callTrace(2200000001u);
            vk.control.readChip(1100000002u, 0, 0, 4);
            vk.control.query(1100000001u, "calls");
        }
    });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(vk.control.readChip(1100000001u, 0, 0, 1)[0], 0xA0);
    // Port 1's byte must appear at address 1 of its own chip; a mix-up between adapters would put
    // it elsewhere.
    EXPECT_EQ(vk.control.readChip(1100000002u, 0, 1, 1)[0], 0xA1);
}

TEST(SimLibraryConcurrency, BenchReplacedWhileCallsRun) {
    // A test that loads a new bench while a worker still calls: the worker's
    // handle turns stale, nothing crashes and no call sees a half-built bench.
    Tamsel tq;
    tq.control.loadDefaultBench();
    tq.control.setTimeScale(0.0001);
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::thread worker([&] {
        while (!stop) {
            // open_ext may fail while a reload is in progress; the h > 0 guards then skip all
            // calls on the handle.
            int h = tq.open_ext(0, nullptr);
            if (h > 0) {
                tq.spi_configure(h, 0, 0, 0, 0);
                tq.spi_queue_clear(h);
                tq.spi_queue_oe(h, 1);
                tq.spi_batch_shift(h, 0, nullptr);
                tq.target_power(h, 1);
            }
            for (int i = 0; i < 20 && h > 0; ++i) {
                const std::uint8_t jedec[4] = {0x9F, 0, 0, 0};
                std::uint8_t in[4];
                tq.spi_queue_clear(h);
                tq.spi_queue_ss(h, 1);
                tq.spi_queue_array(h, 4, jedec);
                tq.spi_queue_ss(h, 0);
                int r = tq.spi_batch_shift(h, 4, in);
                // A shift either moves all 4 bytes or reports -10 because the handle went stale;
                // any other result counts as unexpected.
                if (r != 4 && r != -10) ++unexpected;
            }
            // close is called even when open failed, because a failing close is tolerated.
            tq.close(h);
        }
    });
    for (int i = 0; i < 20; ++i) {
        // Each reload invalidates the worker's handle while it may be mid-sequence.
        tq.control.loadDefaultBench();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    worker.join();
    EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
