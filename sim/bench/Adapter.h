#pragma once

// One simulated adapter on the bench: its board (chips, target power, pull-ups),
// its bus lines (slave selects, output enable, SPI settings, I2C), the link to
// the host (latency and bus time on the adapter's modelled clock, which its
// chips share), its accounting and traces.
// The libraries hold mutex() for the whole of each export call.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bench/BenchConfig.h"
#include "sim/chips/Chip.h"

namespace kestrane::sim {

struct Accounting {
    std::uint64_t calls = 0;
    std::uint64_t busBytes = 0;
    std::uint64_t latencyNs = 0;
    std::uint64_t transferNs = 0;
    std::uint64_t delayNs = 0;
    std::uint64_t busTimeNs() const { return latencyNs + transferNs + delayNs; }
};

// I2C outcome of one transaction (values as the velkin library reports them).
enum I2cStatus { I2C_OK = 0, I2C_BUS_ERROR = 1, I2C_SLAVE_NACK = 3, I2C_DATA_NACK = 4 };

// One item of a Tamsel shift queue.
struct QueueItem {
    enum Kind { Ss, Array, Oe, Delay } kind = Ss;
    std::uint32_t value = 0;          // SS mask, OE flag, delay in ns
    std::vector<std::uint8_t> bytes;  // ARRAY
};

class Adapter {
public:
    struct Slot {
        ChipSlotConfig config;
        std::unique_ptr<Chip> chip;
        bool selected = false;  // what the chip last saw of its slave select
        bool inI2cTransaction = false;
        std::uint64_t bytesOut = 0;  // bytes read out of the chip, for bit flips
    };

    // The adapter's clock starts at 0 when the bench is loaded.
    explicit Adapter(const AdapterConfig& config);

    std::mutex& mutex() { return mutex_; }
    const AdapterConfig& config() const { return config_; }

    // --- everything below: call with mutex() held ---

    // Counts one export call on this adapter, traces it, applies the
    // unplug and scheduled power faults. Returns false when the adapter is
    // (now) unplugged.
    bool beginCall(const std::string& traceLine);
    bool unplugged();
    void unplug();
    void replug();
    int generation() const { return generation_; }

    // Open state: the handle this process holds, 0 when closed.
    int openHandle = 0;
    bool inUseElsewhere = false;
    std::uint32_t serialOnOpen = 0;
    long long unplugAfterCalls = -1;
    // The target supply fails, and comes back, when the adapter's call count
    // passes these (-1: not scheduled); the call that passes one already sees it.
    long long powerOffAfterCalls = -1;
    long long powerOnAfterCalls = -1;

    // Board.
    bool power() const { return power_; }
    void setPower(bool on);
    bool pullups = true;
    std::vector<Slot>& slots() { return slots_; }
    void setChipAbsent(int slot, bool absent);

    // SPI lines and settings.
    int spiMode = 0;
    int bitorder = 0;
    int ssActiveHigh = 0;  // 0: lines active low (the normal case)
    int spiKHz = 1000;
    int i2cKHz = 100;
    int configured = 0;  // velkin subsystems: bit 0 SPI, bit 1 I2C
    void setSsPolarity(int activeHigh);
    void setOutputEnable(bool on);
    bool outputEnable() const { return oe_; }
    void setAssertedLines(std::uint8_t mask);  // bit n = line n asserted
    std::uint8_t assertedLines() const { return asserted_; }
    std::uint8_t exchange(std::uint8_t mosi);  // one byte, full duplex
    std::vector<QueueItem> queue;              // tamsel: the handle's shift queue
    // Resets lines and settings to their state after open (or close).
    void resetLines(bool oe);

    // I2C transactions: returns an I2cStatus, moved = bytes moved.
    int i2cWrite(std::uint16_t address, int flags, const std::uint8_t* data, int count, int* moved);
    int i2cRead(std::uint16_t address, int flags, std::uint8_t* data, int count, int* moved);

    // Link and bus time, all on the adapter's modelled clock (and paced when
    // the time scale asks for it). One round trip of the link:
    void roundTrip();
    // count bytes on the bus, byte by byte: the clock moves on by each byte's
    // bits before perByte(i) hands it to the chips, so they see every byte at
    // its time. perByte returns false to end the transfer after byte i.
    template <typename PerByte>
    void clockBytes(std::uint64_t count, std::uint64_t bitsPerByte, int kHz, PerByte&& perByte) {
        std::uint64_t sent = 0;
        while (sent < count) {
            clock_->advance(
                std::chrono::nanoseconds(busNs(sent + 1, bitsPerByte, kHz) - busNs(sent, bitsPerByte, kHz)));
            if (!perByte(sent++)) break;
        }
        accounting_.busBytes += sent;
        accounting_.transferNs += busNs(sent, bitsPerByte, kHz);
        pace(std::chrono::nanoseconds(busNs(sent, bitsPerByte, kHz)));
    }
    static std::uint64_t busNs(std::uint64_t bytes, std::uint64_t bitsPerByte, int kHz);
    // A queued delay, and the program's own sleep (the sleep export): the
    // sleep is paced by its caller, outside the adapter's lock.
    void delay(std::uint64_t ns);
    void sleep(std::uint64_t ns);
    const Accounting& accounting() const { return accounting_; }
    const SimClock& clock() const { return *clock_; }

    void traceBus(const std::string& line);
    void traceCall(const std::string& line);  // without counting a call
    std::vector<std::string> trace(bool bus) const;
    void clearTraces();

    // Image files: load at start, write back at close and exit. An image that
    // is not there yet leaves its chip erased; one that is not a regular file
    // or is larger than its chip throws BenchError naming its bench line.
    void loadImages();
    void writeImages();

private:
    bool chipVisible(const Slot& slot) const;
    void updateSelects();
    // Modelled time passes: on the clock, and on the host when paced.
    void spend(std::chrono::nanoseconds modelled);
    void pace(std::chrono::nanoseconds modelled);
    std::uint8_t readOut(Slot& slot, std::uint8_t byte);
    bool i2cStart(std::uint16_t address, int flags, bool read, std::vector<Slot*>& acked);
    void i2cStop();

    std::mutex mutex_;
    AdapterConfig config_;
    const std::shared_ptr<SimClock> clock_ = std::make_shared<SimClock>();
    std::vector<Slot> slots_;
    bool power_ = true;
    bool oe_ = false;
    std::uint8_t asserted_ = 0;
    bool i2cHeld_ = false;  // no STOP after the last transaction
    bool unplugged_ = false;
    int generation_ = 0;
    std::chrono::nanoseconds unplugAt_{0};  // on the clock
    bool unplugAtSet_ = false;
    std::chrono::steady_clock::time_point pacedUntil_{};  // host time the pacing has reached
    Accounting accounting_;
    std::deque<std::string> callTrace_;
    std::deque<std::string> busTrace_;
};

std::string hexBytes(const std::uint8_t* data, std::size_t count, std::size_t max = 32);

}  // namespace kestrane::sim
