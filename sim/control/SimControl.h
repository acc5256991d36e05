#pragma once

// Test-only client of the stand-in adapter libraries' control exports (sim_*).
// It dlopen()s the library by the same absolute path the program uses, so it
// talks to the very instance (bench, chips, faults, traces) the program loaded.
// The program itself never calls these exports.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrane::sim {

// Every failure of the control interface (library not loadable, unknown
// adapter or slot, bench text that does not parse) is a SimControlError whose
// message says what went wrong.
class SimControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SimControl {
public:
    // libraryPath: absolute path of libvelkin.so or libtamsel.so (or of one of
    // its variants). The library stays loaded for the rest of the process.
    explicit SimControl(const std::string& libraryPath);

    // <directory>/libvelkin.so and <directory>/libtamsel.so.
    static std::string velkinPath(const std::string& directory);
    static std::string tamselPath(const std::string& directory);

    // Replaces the whole bench of this library (see sim/README.md for the
    // format); adapters of the other family in the text are ignored. Open
    // handles become stale; chip images of the old bench are written back.
    void loadBench(const std::string& benchText);
    // Back to the bench the library starts with when KESTRANE_SIM_BENCH is unset.
    void loadDefaultBench();

    void setTimeScale(double scale);
    double timeScale() const;

    // Unique ids (serial numbers) of this library's adapters, in port order,
    // unplugged ones included.
    std::vector<std::uint32_t> adapters() const;

    // Chip memory by adapter unique id and chip slot (0-based, in the order of
    // the bench's chip lines for that adapter). Bypasses the bus entirely.
    std::uint32_t chipSize(std::uint32_t uniqueId, int slot) const;
    std::vector<std::uint8_t> readChip(std::uint32_t uniqueId, int slot, std::uint32_t address,
                                       std::uint32_t length) const;
    void writeChip(std::uint32_t uniqueId, int slot, std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    // Fills the whole chip with one value (0xFF = erased).
    void fillChip(std::uint32_t uniqueId, int slot, std::uint8_t value);

    // Triggers a fault (or a board condition) now. slot -1 addresses the
    // adapter, 0.. a chip. Texts as in sim/README.md, e.g. fault(id, -1,
    // "unplug"), fault(id, -1, "power off"), fault(id, 0, "stuck-busy on"),
    // fault(id, 0, "wp on"), fault(id, 0, "flip-every 7"), fault(id, 0, "absent on").
    void fault(std::uint32_t uniqueId, int slot, const std::string& fault);

    // Adapter state: "power", "pullups", "i2c-bitrate", "spi-bitrate",
    // "ss-polarity", "spi-mode", "bitorder", "oe", "open", "unplugged",
    // "in-use", "calls", "bus-bytes", "bus-time-ns".
    long long query(std::uint32_t uniqueId, const std::string& what) const;

    // One line per export call on the adapter with its key arguments, oldest
    // first (e.g. "spi_queue_ss 1", "spi_queue_array 06", "batch_shift 4").
    std::vector<std::string> callTrace(std::uint32_t uniqueId) const;
    // One line per bus event the adapter performed (e.g. "ss 01",
    // "xfer 9F 00 00 00 > FF EF 40 15", "delay 1000", "i2c-write 50 00 10 ACK").
    std::vector<std::string> busTrace(std::uint32_t uniqueId) const;
    // Clears both traces of the adapter.
    void clearTrace(std::uint32_t uniqueId);

    // Writes the accounting block now (to KESTRANE_SIM_ACCOUNTING, or to the
    // given path when not empty), as the library does at process end.
    void writeAccounting(const std::string& path = std::string());

private:
    struct Api;
    const Api* api_;
};

}  // namespace kestrane::sim
