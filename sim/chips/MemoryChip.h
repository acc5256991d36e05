#pragma once

// What every simulated chip shares: its configuration, its memory array, its
// internal write/erase cycle on its adapter's modelled clock and its
// board-level pins, under one mutex (an adapter thread drives the bus while
// the control interface may peek/poke).

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/chips/Chip.h"

namespace kestrane::sim {

class MemoryChip : public Chip {
public:
    // A null clock is SimClock::standalone().
    MemoryChip(const ChipConfig& config, std::shared_ptr<SimClock> clock);

    const ChipConfig& config() const override { return config_; }
    std::uint32_t size() const override;
    std::vector<std::uint8_t> peek(std::uint32_t address, std::uint32_t length) const override;
    void poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) override;
    void setWriteProtectPin(bool asserted) override;
    void setStuckBusy(bool stuck) override;
    bool busy() const override;

protected:
    // The members below are used with mutex_ held.
    bool busyLocked() const;
    // Starts an internal cycle of the datasheet's typical length.
    void startCycle(std::chrono::nanoseconds typical);
    void endCycle();
    // A configured time in microseconds, or the family's typical one for 0.
    static std::chrono::nanoseconds timeOr(std::uint32_t configuredUs, std::chrono::nanoseconds typical);

    mutable std::mutex mutex_;
    const ChipConfig config_;
    std::vector<std::uint8_t> memory_;
    bool writeProtectPin_ = false;

private:
    const std::shared_ptr<SimClock> clock_;
    bool stuckBusy_ = false;
    std::chrono::nanoseconds busyUntil_{0};
};

}  // namespace kestrane::sim
