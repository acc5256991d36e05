// The control exports (sim_*) of each stand-in library: for tests only, the
// program never calls them. Compiled into each library (not into the bench
// archive) so that they are always linked and exported.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "sim/bench/Bench.h"
#include "sim/bench/BenchConfig.h"

using namespace kestrane::sim;

namespace {

// Kept per thread, so concurrent tests each read their own last failure through sim_last_error;
// only the latest is held.
thread_local std::string t_lastError;

// Every control export reports failure as -1, with the text kept here.
int failWith(const std::string& message) {
    t_lastError = message;
    return -1;
}

std::string serialText(std::uint32_t id) { return std::to_string(id); }

// Accepts only on, off, 1 and 0, fewer spellings than parseFlag in the bench parser.
bool parseOnOff(const std::string& word, bool* out) {
    if (word == "on" || word == "1")
        *out = true;
    else if (word == "off" || word == "0")
        *out = false;
    else
        return false;
    return true;
}

// Finds the adapter and locks it; error text otherwise.
struct Locked {
    std::shared_ptr<Adapter> adapter;
    std::unique_lock<std::mutex> lock;
    // Holds the adapter's lock as long as the object lives, so a whole control export runs locked.
    // An unknown id leaves adapter null with the error already set.
    explicit Locked(std::uint32_t id) : adapter(Bench::instance().bySerial(id)) {
        if (adapter)
            lock = std::unique_lock<std::mutex>(adapter->mutex());
        else
            t_lastError =
                "no " + std::string(familyName(libraryFamily())) + " adapter with unique id " + serialText(id);
    }
    Adapter::Slot* slot(int index) {
        if (!adapter) return nullptr;
        // A negative or too large index sets the error and returns null; callers then return -1
        // without setting it again.
        if (index < 0 || std::size_t(index) >= adapter->slots().size()) {
            t_lastError =
                "adapter " + serialText(adapter->config().serial) + " has no chip slot " + std::to_string(index);
            return nullptr;
        }
        return &adapter->slots()[std::size_t(index)];
    }
};

}  // namespace

extern "C" {

// A null text loads the default bench. A parse fault throws before load, and an image that fails
// to load throws inside it; in both cases the bench's adapters stay as they were.
int sim_load_bench(const char* text) {
    try {
        Bench::instance().load(parseBench(text ? std::string(text) : std::string(defaultBenchText())));
        return 0;
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
}

// Points into the calling thread's own string and stays valid until that thread's next failure.
const char* sim_last_error(void) { return t_lastError.c_str(); }

void sim_set_time_scale(double scale) {
    // Negative values and NaN fail the test and are ignored.
    if (scale >= 0.0) SimClock::setScale(scale);
}

double sim_time_scale(void) { return SimClock::scale(); }

// Lists every adapter of the bench in port order, unplugged ones too. It returns the full count
// even when that exceeds capacity.
int sim_adapter_ids(std::uint32_t* ids, int capacity) {
    int count = 0;
    for (auto& adapter : Bench::instance().adapters()) {
        if (ids && count < capacity) ids[count] = adapter->config().serial;
        ++count;
    }
    return count;
}

long long sim_chip_size(std::uint32_t id, int slotIndex) {
    Locked locked(id);
    Adapter::Slot* slot = locked.slot(slotIndex);
    return slot ? (long long)slot->chip->size() : -1;
}

int sim_chip_read(std::uint32_t id, int slotIndex, std::uint32_t address, std::uint32_t length, std::uint8_t* out) {
    Locked locked(id);
    Adapter::Slot* slot = locked.slot(slotIndex);
    if (!slot) return -1;
    // Summed in 64 bits, so address 0xFFFFFFF0 with length 0x20 cannot wrap past the check; a zero
    // length needs no buffer.
    if (std::uint64_t(address) + length > slot->chip->size() || (length && !out))
        return failWith("chip read beyond the chip's " + std::to_string(slot->chip->size()) + " bytes");
    auto bytes = slot->chip->peek(address, length);
    if (length) std::memcpy(out, bytes.data(), length);
    return 0;
}

int sim_chip_write(std::uint32_t id, int slotIndex, std::uint32_t address, std::uint32_t length,
                   const std::uint8_t* data) {
    Locked locked(id);
    Adapter::Slot* slot = locked.slot(slotIndex);
    if (!slot) return -1;
    if (std::uint64_t(address) + length > slot->chip->size() || (length && !data))
        return failWith("chip write beyond the chip's " + std::to_string(slot->chip->size()) + " bytes");
    // A zero-length write changes nothing.
    if (length) slot->chip->poke(address, std::vector<std::uint8_t>(data, data + length));
    return 0;
}

// The fault text is a name and at most one argument. A negative slot index means an adapter fault;
// any other index means a chip fault in that slot.
int sim_fault(std::uint32_t id, int slotIndex, const char* fault) {
    if (!fault) return failWith("no fault given");
    std::istringstream words(fault);
    std::string name, arg;
    words >> name >> arg;
    Locked locked(id);
    if (!locked.adapter) return -1;
    Adapter& a = *locked.adapter;
    bool on = false;
    bool hasOnOff = parseOnOff(arg, &on);
    unsigned long long number = 0;
    // A number is digits only, so "-1" and "0x10" do not count as numbers.
    bool hasNumber = !arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos;
    if (hasNumber) number = std::stoull(arg);
    // The after-calls faults count from now: with 10 calls already made, unplug-after-calls 5 sets
    // the threshold to 15.
    if (slotIndex < 0) {
        if (name == "unplug")
            a.unplug();
        else if (name == "replug")
            a.replug();
        else if (name == "in-use" && hasOnOff)
            a.inUseElsewhere = on;
        else if (name == "power" && hasOnOff)
            a.setPower(on);
        else if (name == "pullups" && hasOnOff)
            a.pullups = on;
        else if (name == "unplug-after-calls" && hasNumber)
            a.unplugAfterCalls = (long long)(a.accounting().calls + number);
        else if (name == "power-off-after-calls" && hasNumber)
            a.powerOffAfterCalls = (long long)(a.accounting().calls + number);
        else if (name == "power-on-after-calls" && hasNumber)
            a.powerOnAfterCalls = (long long)(a.accounting().calls + number);
        else if (name == "serial-on-open" && hasNumber)
            a.serialOnOpen = std::uint32_t(number);
        else
            return failWith(std::string("unknown adapter fault '") + fault + "'");
        // Only an applied fault is written to the trace.
        a.traceBus(std::string("fault ") + fault);
        return 0;
    }
    // slot sets the error itself for a bad index.
    Adapter::Slot* slot = locked.slot(slotIndex);
    if (!slot) return -1;
    if (name == "absent" && hasOnOff)
        a.setChipAbsent(slotIndex, on);
    else if (name == "stuck-busy" && hasOnOff) {
        // The setting goes both to the slot's config and to the chip.
        slot->config.stuckBusy = on;
        slot->chip->setStuckBusy(on);
    } else if (name == "wp" && hasOnOff) {
        slot->config.writeProtect = on;
        slot->chip->setWriteProtectPin(on);
    } else if (name == "flip-every" && hasNumber)
        slot->config.flipEvery = std::uint32_t(number);
    else
        return failWith(std::string("unknown chip fault '") + fault + "'");
    a.traceBus("fault chip " + std::to_string(slotIndex) + " " + fault);
    return 0;
}

// Each query reads the adapter's current state under its lock, and a boolean comes back as 0 or 1.
int sim_query(std::uint32_t id, const char* what, long long* value) {
    Locked locked(id);
    if (!locked.adapter) return -1;
    if (!what || !value) return failWith("no query given");
    Adapter& a = *locked.adapter;
    std::string w = what;
    if (w == "power")
        *value = a.power();
    else if (w == "pullups")
        *value = a.pullups;
    else if (w == "i2c-bitrate")
        *value = a.i2cKHz;
    else if (w == "spi-bitrate")
        *value = a.spiKHz;
    else if (w == "ss-polarity")
        *value = a.ssActiveHigh;
    else if (w == "spi-mode")
        *value = a.spiMode;
    else if (w == "bitorder")
        *value = a.bitorder;
    else if (w == "oe")
        *value = a.outputEnable();
    else if (w == "open")
        *value = a.openHandle != 0;
    else if (w == "unplugged")
        *value = a.unplugged();
    else if (w == "in-use")
        *value = a.inUseElsewhere || a.openHandle != 0;
    else if (w == "calls")
        *value = (long long)a.accounting().calls;
    else if (w == "bus-bytes")
        *value = (long long)a.accounting().busBytes;
    else if (w == "bus-time-ns")
        *value = (long long)a.accounting().busTimeNs();
    else
        return failWith("unknown query '" + w + "'");
    return 0;
}

// Whether bus is zero picks which of the adapter's two traces is read. At most capacity-1 bytes
// are copied and terminated, yet the full length is returned: a 50-byte trace into capacity 20
// copies 19 bytes and returns 50, so the caller can retry with 51.
int sim_trace(std::uint32_t id, int bus, char* buffer, int capacity) {
    Locked locked(id);
    if (!locked.adapter) return -1;
    std::string text;
    for (const auto& line : locked.adapter->trace(bus != 0)) {
        text += line;
        text += '\n';
    }
    if (buffer && capacity > 0) {
        std::size_t n = text.size() < std::size_t(capacity - 1) ? text.size() : std::size_t(capacity - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int(text.size());
}

int sim_trace_clear(std::uint32_t id) {
    Locked locked(id);
    if (!locked.adapter) return -1;
    locked.adapter->clearTraces();
    return 0;
}

// An explicit path wins, then KESTRANE_SIM_ACCOUNTING; having neither is an error.
int sim_write_accounting(const char* path) {
    std::string target = path && *path ? path : "";
    if (target.empty()) {
        const char* env = std::getenv("KESTRANE_SIM_ACCOUNTING");
        if (!env || !*env) return failWith("KESTRANE_SIM_ACCOUNTING is not set");
        target = env;
    }
    if (!Bench::instance().writeAccounting(target)) return failWith("cannot append to " + target);
    return 0;
}

}  // extern "C"
