// Program + Verify of whole parts on the stand-in adapters, timed on the
// stand-ins' modelled clock (no pacing: a run takes what the host needs).
//
// Per case, three figures side by side, and their ratios:
// - modelled_s: how far the adapter's modelled clock moved during the
//   operation: every link round trip, every bit on the bus, every queued delay
//   and sleep of the program, with the chips' cycles on the same clock;
// - phys_floor_s: every bit the operation must put on the wire at the clock
//   rate (instruction, address and data bytes; 9 bits per I2C byte, START and
//   STOP not counted) plus the chips' typical program and erase times, the
//   waits taken blind (no status reads);
// - rt_floor_s: the same bytes in the fewest library calls the adapter's
//   transfer sizes allow, each call with the adapter's latency; a chip's cycle
//   runs on while the next call travels, so up to one latency of it is hidden.
// And the process CPU time per MiB moved, which includes the stand-ins' own
// chip emulation running in the same process: an upper bound of the program's.
//
// With KESTRANE_SIM_ACCOUNTING set the libraries also append their accounting
// lines to that file at exit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "tests/support/FlashBench.h"
#include "tests/flash/TestParts.h"

namespace {

using namespace orvanta::kestrane::gui::tests;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

enum class Bus { Spi, I2c };

// What the floors need of an adapter family.
struct Link {
    double latencySeconds;      // one round trip
    std::uint64_t maxTransfer;  // bytes one call may carry
    bool framePerCall;          // each slave-select frame or I2C transaction is a call of its own
};

// Velkin: one frame or transaction per call, at most 3072 bytes (the device model's limit).
const Link VELKIN{1e-3, 0xC00, true};
// Tamsel at high speed: its shift queue carries any number of frames in one call.
const Link TAMSEL{125e-6, 0x7FFFFFFF, false};

struct Case {
    const char* part;
    int adapter;  // index in the bench below
    Link link;
    Bus bus;
    int kHz;
    std::uint64_t capacity;
    std::uint64_t pageSize;
    std::uint64_t addressBytes;
    double pageSeconds;   // the chip's typical page program / write cycle
    double eraseSeconds;  // its typical chip erase, 0 when the part is not erased
};

// Typical times of the simulated chips (sim/chips), which follow their datasheets.
const Case NOR_TAMSEL{"T-NOR16M", 3, TAMSEL, Bus::Spi, 40000, 2 * 1024 * 1024, 256, 3, 700e-6, 5.0};
const Case NOR_VELKIN{"T-NOR16M", 0, VELKIN, Bus::Spi, 8000, 2 * 1024 * 1024, 256, 3, 700e-6, 5.0};
const Case EEPROM256_I2C{"T-24C256", 1, VELKIN, Bus::I2c, 400, 32 * 1024, 64, 2, 3500e-6, 0.0};
const Case EEPROM64_I2C{"24C64", 2, VELKIN, Bus::I2c, 400, 8 * 1024, 32, 2, 3500e-6, 0.0};

// Adapter indices: Velkin adapters in port order, then Tamsel.
const char* const BENCH = "scale 0\n"
                          "adapter velkin port=0 serial=1100000001\nchip NOR16M\n"
                          "adapter velkin port=1 serial=1100000002\nchip 24C256 i2c=0x50\n"
                          "adapter velkin port=2 serial=1100000003\nchip 24C64 i2c=0x50\n"
                          "adapter tamsel port=0 serial=2200000001 speed=high\nchip NOR16M ss=0\n";

// Our part library's I2C EEPROMs (the 64 Kbit case is its 24C64).
std::string libraryI2cParts() {
    std::ifstream in(KESTRANE_PARTS_SOURCE_DIR "/i2c-eeprom-24.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One slave-select frame or I2C transaction, and the chip's cycle after it.
struct Frame {
    std::uint64_t bytes;
    double busyAfter = 0;
};

// The frames of a whole-part Program + Verify, reads cut to maxTransfer bytes a call.
std::vector<Frame> framesOf(const Case& c, std::uint64_t maxTransfer) {
    std::vector<Frame> frames;
    const std::uint64_t pages = c.capacity / c.pageSize;
    if (c.bus == Bus::Spi) {
        if (c.eraseSeconds > 0) {
            frames.push_back({1});                  // WREN
            frames.push_back({1, c.eraseSeconds});  // chip erase
        }
        for (std::uint64_t p = 0; p < pages; ++p) {
            frames.push_back({1});                                               // WREN
            frames.push_back({1 + c.addressBytes + c.pageSize, c.pageSeconds});  // page program
        }
        const std::uint64_t header = 1 + c.addressBytes;  // READ and its address
        const std::uint64_t chunk = std::min(maxTransfer - header, c.capacity);
        for (std::uint64_t done = 0; done < c.capacity; done += chunk)
            frames.push_back({header + std::min(chunk, c.capacity - done)});
    } else {
        for (std::uint64_t p = 0; p < pages; ++p)
            frames.push_back({1 + c.addressBytes + c.pageSize, c.pageSeconds});  // address, word address, page
        frames.push_back({1 + c.addressBytes});                                  // the read pointer
        const std::uint64_t chunk = std::min(maxTransfer, c.capacity);
        for (std::uint64_t done = 0; done < c.capacity; done += chunk)
            frames.push_back({1 + std::min(chunk, c.capacity - done)});  // address, then the bytes
    }
    return frames;
}

double wireSeconds(const Case& c, std::uint64_t bytes) {
    return static_cast<double>(bytes) * (c.bus == Bus::I2c ? 9 : 8) / (c.kHz * 1000.0);
}

struct Floors {
    double physical = 0;
    double roundTrip = 0;
    std::uint64_t calls = 0;
};

Floors floorsOf(const Case& c) {
    Floors f;
    for (const Frame& frame : framesOf(c, std::numeric_limits<std::uint64_t>::max()))
        f.physical += wireSeconds(c, frame.bytes) + frame.busyAfter;

    // Calls: a frame each, or frames packed into as few calls as maxTransfer allows.
    const std::vector<Frame> frames = framesOf(c, c.link.maxTransfer);
    std::uint64_t inCall = 0;
    double pendingBusy = 0;  // the cycle that ended the call before
    for (const Frame& frame : frames) {
        const bool newCall = f.calls == 0 || c.link.framePerCall || inCall + frame.bytes > c.link.maxTransfer;
        if (newCall) {
            ++f.calls;
            inCall = 0;
            f.roundTrip += c.link.latencySeconds - std::min(pendingBusy, c.link.latencySeconds);
        }
        inCall += frame.bytes;
        f.roundTrip += wireSeconds(c, frame.bytes) + frame.busyAfter;
        pendingBusy = frame.busyAfter;
    }
    return f;
}

void programVerify(benchmark::State& state, const Case& c) {
    FlashBench bench(BENCH);
    if (!bench.loadParts(TEST_PARTS) || !bench.loadParts(libraryI2cParts()) ||
        !bench.select(c.part, c.kHz, {c.adapter})) {
        state.SkipWithError("the part could not be selected");
        return;
    }
    auto& library = bench.family(c.adapter);
    const std::uint32_t id = bench.id(c.adapter);
    const std::string image = patternImage(static_cast<std::size_t>(c.capacity));
    double modelled = 0, cpuSeconds = 0, calls = 0;
    for (auto _ : state) {
        const long long timeBefore = library.query(id, "bus-time-ns");
        const long long callsBefore = library.query(id, "calls");
        const double cpuBefore = processCpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        bench.flash.setDataImage(image);
        bench.flash.program({c.adapter}, 0, false, true);
        const Lists lists = bench.waitFor({c.adapter}, std::chrono::seconds(3600));
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        cpuSeconds += processCpuSeconds() - cpuBefore;
        modelled += (library.query(id, "bus-time-ns") - timeBefore) / 1e9;
        calls += static_cast<double>(library.query(id, "calls") - callsBefore);
        state.SetIterationTime(wall.count());
        if (lastStatus(lists[c.adapter]) != FLASH_STATUS_SUCCESS) {
            state.SkipWithError("Program + Verify did not succeed");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    const Floors floors = floorsOf(c);
    const double mebibytes = 2.0 * c.capacity / (1024.0 * 1024.0);  // written and read back
    state.counters["modelled_s"] = modelled / runs;
    state.counters["phys_floor_s"] = floors.physical;
    state.counters["rt_floor_s"] = floors.roundTrip;
    state.counters["over_phys"] = modelled / runs / floors.physical;
    state.counters["over_rt"] = modelled / runs / floors.roundTrip;
    state.counters["calls"] = calls / runs;
    state.counters["rt_floor_calls"] = static_cast<double>(floors.calls);
    state.counters["cpu_ms_per_MiB"] = cpuSeconds / runs * 1000.0 / mebibytes;
}

BENCHMARK_CAPTURE(programVerify, nor16m_tamsel, NOR_TAMSEL)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programVerify, nor16m_velkin, NOR_VELKIN)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programVerify, eeprom24c256_velkin, EEPROM256_I2C)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programVerify, eeprom24c64_velkin, EEPROM64_I2C)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
