// Program + Verify of whole parts on the stand-in adapters.
//
// For each case: the bus time the stand-ins model for the operation (their
// accounting: link round trips, bits over the bit rate, delays and sleeps,
// unscaled) against the datasheet floor (the data bits of program and verify
// over the bit rate, plus the typical page-program times and the typical
// erase), and the process CPU time per MiB moved. The CPU time includes the
// stand-ins' own chip emulation, which runs in the same process: it is an
// upper bound of the program's own.
//
// KESTRANE_BENCH_SCALE sets the stand-ins' time scale (default 0.1); with
// KESTRANE_SIM_ACCOUNTING set the libraries also append their accounting
// lines to that file at exit.

#include <benchmark/benchmark.h>

#include <ctime>

#include "tests/flash/FlashBench.h"
#include "tests/flash/TestParts.h"

namespace {

using namespace kestrane_flash_test;

double scale() {
    const char* text = std::getenv("KESTRANE_BENCH_SCALE");
    return text ? std::atof(text) : 0.1;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct Case {
    const char* part;
    int adapter;  // 0 Velkin with a NOR, 1 Velkin with an I2C EEPROM, 2 Tamsel with a NOR
    int kHz;
    int capacity;
    int pageSize;
    double bitsPerByte;
    double pageSeconds;   // typical page program / write cycle
    double eraseSeconds;  // typical chip erase
};

// Typical times of the simulated chips, which follow their datasheets.
const Case NOR_TAMSEL{"T-NOR16M", 2, 40000, 2 * 1024 * 1024, 256, 8, 700e-6, 5.0};
const Case NOR_VELKIN{"T-NOR16M", 0, 8000, 2 * 1024 * 1024, 256, 8, 700e-6, 5.0};
const Case EEPROM_I2C{"T-24C256", 1, 400, 32 * 1024, 64, 8, 3500e-6, 0.0};

std::string benchText() {
    return "scale " + std::to_string(scale()) +
           "\nadapter velkin port=0 serial=1100000001\nchip NOR16M\n"
           "adapter velkin port=1 serial=1100000002\nchip 24C256 i2c=0x50\n"
           "adapter tamsel port=0 serial=2200000001 speed=high\nchip NOR16M ss=0\n";
}

void programVerify(benchmark::State& state, const Case& c) {
    FlashBench bench(benchText());
    if (!bench.loadParts(TEST_PARTS) || !bench.select(c.part, c.kHz, {c.adapter})) {
        state.SkipWithError("the part could not be selected");
        return;
    }
    const std::string image = patternImage(static_cast<std::size_t>(c.capacity));
    double busSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const long long busBefore = bench.family(c.adapter).query(bench.id(c.adapter), "bus-time-ns");
        const double cpuBefore = processCpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        bench.flash.setDataImage(image);
        bench.flash.program({c.adapter}, 0, false, true);
        const Lists lists = bench.waitFor({c.adapter}, std::chrono::seconds(3600));
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        cpuSeconds += processCpuSeconds() - cpuBefore;
        busSeconds += (bench.family(c.adapter).query(bench.id(c.adapter), "bus-time-ns") - busBefore) / 1e9;
        state.SetIterationTime(wall.count());
        if (lastStatus(lists[c.adapter]) != FLASH_STATUS_SUCCESS) {
            state.SkipWithError("Program + Verify did not succeed");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    const double pages = static_cast<double>(c.capacity) / c.pageSize;
    const double floor = 2.0 * c.capacity * c.bitsPerByte / (c.kHz * 1000.0) + pages * c.pageSeconds + c.eraseSeconds;
    const double mebibytes = 2.0 * c.capacity / (1024.0 * 1024.0);  // written and read back
    state.counters["bus_s"] = busSeconds / runs;
    state.counters["floor_s"] = floor;
    state.counters["bus_over_floor"] = busSeconds / runs / floor;
    state.counters["cpu_ms_per_MiB"] = cpuSeconds / runs * 1000.0 / mebibytes;
}

BENCHMARK_CAPTURE(programVerify, nor16m_tamsel, NOR_TAMSEL)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programVerify, nor16m_velkin, NOR_VELKIN)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programVerify, eeprom24c256_velkin, EEPROM_I2C)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
