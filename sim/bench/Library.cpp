/*
 * Implements the library-side enumeration, open, close and sleep on top of the bench. Each
 * function locks one adapter for its work. Open registers a handle with the bench and marks the
 * adapter with it; close drops the handle and writes the chip images back. Status codes come from
 * the caller's LibraryStatus, so the same code serves both families.
 */
#include "sim/bench/Library.h"

#include <thread>

namespace kestrane::sim {

int enumerateAdapters(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids) {
    int found = 0;
    for (auto& adapter : Bench::instance().adapters()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        // Unplugged adapters are not listed. found counts every attached adapter even past count
        // or idCount, so a caller can size its arrays.
        if (adapter->unplugged()) continue;
        bool inUse = adapter->inUseElsewhere || adapter->openHandle != 0;
        if (ports && found < count)
            ports[found] = std::uint16_t((adapter->config().port & 0xFF) | (inUse ? 0x8000 : 0));
        if (ids && found < idCount) ids[found] = adapter->config().serial;
        ++found;
    }
    return found;
}

int openAdapter(int port, std::uint16_t librarySoftware, const LibraryStatus& status, bool outputEnable,
                const std::function<void(Adapter*)>& fillInfo) {
    auto adapter = Bench::instance().byPort(port);
    if (!adapter) return status.unableToOpen;
    std::lock_guard<std::mutex> lock(adapter->mutex());
    // An unplugged adapter is refused before the call is counted or traced.
    if (adapter->unplugged()) return status.unableToOpen;
    if (!adapter->beginCall("open_ext " + std::to_string(port))) return status.unableToOpen;
    setLastAdapterOfThread(adapter);
    adapter->roundTrip();
    // An adapter in use elsewhere or already open here is refused before fillInfo, so no record is
    // written.
    if (adapter->inUseElsewhere || adapter->openHandle != 0) return status.unableToOpen;
    // fillInfo runs before the version check, so the open record is filled also when the device is
    // incompatible.
    fillInfo(adapter.get());
    const AdapterConfig& c = adapter->config();
    // The firmware must reach the library's lowest accepted version, and the adapter's required
    // software must not exceed librarySoftware.
    if (c.firmware < requiredFirmware(c.family) || c.requiresSoftware > librarySoftware)
        return status.incompatibleDevice;
    int handle = Bench::instance().addHandle(adapter);
    adapter->openHandle = handle;
    // A fresh open starts unconfigured with an empty queue.
    adapter->configured = 0;
    adapter->queue.clear();
    adapter->resetLines(outputEnable);
    return handle;
}

int closeAdapter(int handle, const LibraryStatus& status, bool outputEnableAfter) {
    Bench::Handle entry;
    if (handle <= 0 || !Bench::instance().findHandle(handle, &entry)) return status.invalidHandle;
    // The handle is dropped first, so its number is gone whatever status follows.
    Bench::instance().dropHandle(handle);
    Adapter& adapter = *entry.adapter;
    std::lock_guard<std::mutex> lock(adapter.mutex());
    bool alive = adapter.beginCall("close");
    // An adapter that unplugs during the call gives lost. A handle from an older generation, or no
    // longer the open one, gives invalid.
    if (!alive || entry.generation != adapter.generation() || adapter.openHandle != handle)
        return alive ? status.invalidHandle : status.lost;
    adapter.roundTrip();
    adapter.openHandle = 0;
    adapter.queue.clear();
    adapter.resetLines(outputEnableAfter);
    // Images go back to their files on every successful close.
    adapter.writeImages();
    return 0;
}

void sleepMilliseconds(std::uint32_t ms) {
    if (auto adapter = lastAdapterOfThread()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        // Widened before multiplying, since 5000 ms is 5e9 ns, past 32 bits.
        adapter->sleep(std::uint64_t(ms) * 1000000ull);
        adapter->traceCall("sleep_ms " + std::to_string(ms));
        adapter->traceBus("sleep " + std::to_string(ms));
    }
    // Paced outside the adapter's lock: the control interface stays free meanwhile.
    std::this_thread::sleep_for(SimClock::scaled(std::chrono::milliseconds(ms)));
}

}  // namespace kestrane::sim
