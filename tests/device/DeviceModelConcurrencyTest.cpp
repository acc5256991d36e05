// Workers on their own adapters at once: one adapter unplugged on its worker's
// thread while another carries on, notices arriving on the worker threads.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "model/device/DisconnectException.h"
#include "tests/device/ModelRecorder.h"
#include "tests/support/SimBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using orvanta::kestrane::gui::tests::SimBench;

using orvanta::kestrane::gui::model::device::_::_DisconnectException;
using Lines = std::vector<std::string>;

// What one worker saw: how many JEDEC reads succeeded and how it ended.
struct WorkerResult {
    int reads = 0;
    std::string ending = "finished";
};

// Reads the JEDEC id of the NOR flash behind a Tamsel adapter, again and
// again: until it fails, or until `roundsAfter` reads after `removed` was set.
WorkerResult readIds(_DeviceModel& model, int index, const std::atomic<bool>& removed, int roundsAfter,
                     std::atomic<int>* progress) {
    constexpr int BOUND = 1000000;
    WorkerResult result;
    int after = 0;
    try {
        for (int round = 0; round < BOUND && after < roundsAfter; ++round) {
            const bool wasRemoved = removed.load();
            model.clearReadBuffer(index);
            model.write(std::string("\x9F\x00\x00\x00", 4), true, index);
            std::string id;
            model.read(&id, 4, index);
            if (id != std::string("\xFF\xEF\x40\x15", 4)) {
                result.ending = "wrong id";
                return result;
            }
            ++result.reads;
            progress->fetch_add(1);
            if (wasRemoved) ++after;
        }
    } catch (const _DisconnectException& error) {
        result.ending = "disconnected: " + error.message;
    } catch (const _Exception& error) {
        result.ending = "error: " + error.message;
    }
    return result;
}

TEST(DeviceModelConcurrencyTest, AdapterUnpluggedOnItsWorkerWhileAnotherCarriesOn) {
    SimBench sim;
    sim.load(R"(scale 0.001
adapter tamsel port=0 serial=2200000001 speed=high
chip NOR16M ss=0
adapter tamsel port=1 serial=2200000002 speed=high
chip NOR16M ss=0
adapter tamsel port=2 serial=2200000003 speed=high
chip NOR16M ss=0
)");
    _DeviceModel model;
    std::shared_ptr<const _DataDeviceInfo[]> found;
    const int count = model.findAdapters(&found);
    ASSERT_EQ(count, 3);
    model.connectAdapters(std::vector<_DataDeviceInfo>(found.get(), found.get() + count));
    ModelRecorder events(model);
    // The removal notice comes on the lost adapter's worker thread, and asks
    // the model back while the main thread asks too.
    std::atomic<bool> removed{false};
    model.sigAdapterRemoved.connect([&](const _DataDeviceInfo*, int index) {
        model.isAdapterConnected(index);
        removed = true;
    });

    constexpr int ROUNDS_AFTER = 20;
    std::atomic<int> progress{0};
    WorkerResult results[3];
    std::thread workers[3];
    // Adapter 1 runs until it is lost; the others go on past its removal.
    for (int i = 0; i < 3; ++i)
        workers[i] = std::thread(
            [&, i] { results[i] = readIds(model, i, removed, i == 1 ? 1000000 : ROUNDS_AFTER, &progress); });

    while (progress.load() < 10) std::this_thread::yield();
    sim.tamsel.fault(2200000002, -1, "unplug");
    while (!removed.load())
        for (int i = 0; i < 3; ++i) model.isAdapterConnected(i), model.adapterInfo(i);
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(results[0].ending, "finished");
    EXPECT_EQ(results[2].ending, "finished");
    EXPECT_EQ(results[1].ending, "disconnected: Communication error; adapter disconnected.");
    EXPECT_EQ(events.take(), (Lines{"error 1 Communication error; adapter disconnected.", "removed 1 OV2200-000002"}));

    // The hole stays at index 1; the others keep their indices.
    EXPECT_TRUE(model.isAdapterConnected(0));
    EXPECT_FALSE(model.isAdapterConnected(1));
    EXPECT_EQ(model.adapterInfo(1), nullptr);
    EXPECT_EQ(model.adapterInfo(2)->serialNumber, "OV2200-000003");
    model.closeAll();
}

TEST(DeviceModelConcurrencyTest, BothFamiliesTransferAtOnceOnTheirOwnIndices) {
    SimBench sim;
    sim.loadDefault();
    _DeviceModel model;
    std::shared_ptr<const _DataDeviceInfo[]> found;
    const int count = model.findAdapters(&found);
    ASSERT_EQ(count, 4);
    model.connectAdapters(std::vector<_DataDeviceInfo>(found.get(), found.get() + count));
    for (int i = 0; i < 4; ++i) model.setTargetPower(1, i);  // open leaves it believed off
    for (int i = 0; i < 2; ++i) model.setBusMode(DEVICE_MODE_I2C, i);

    std::atomic<int> failures{0};
    std::thread workers[4];
    for (int i = 0; i < 4; ++i) {
        workers[i] = std::thread([&, i] {
            try {
                for (int round = 0; round < 20; ++round) {
                    std::string out;
                    if (i < 2) {
                        // 24C256: set the address pointer, read two bytes of erased memory.
                        model.setSlaveAddress(0x50, i);
                        model.write(std::string("\x00\x10", 2), false, i);
                        if (model.read(&out, 2, i) != 2 || out != "\xFF\xFF") ++failures;
                    } else {
                        model.beginBatch(i);
                        model.write(std::string("\x05\x00", 2), true, i);
                        model.sleep(1000, i);
                        model.commitBatch(i);
                        if (model.read(&out, 2, i) != 2) ++failures;
                    }
                }
            } catch (const _Exception& error) {
                ADD_FAILURE() << "adapter " << i << ": " << error.message;
                ++failures;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
