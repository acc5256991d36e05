/*
 * Holds what every chip kind shares: the configuration, the array, the clock and one mutex. peek
 * and poke clip requests to the array. A write or erase cycle is a deadline on the clock, and the
 * chip is busy until the clock passes it or while the stuck-busy fault is set. startCycle,
 * endCycle and busyLocked take no lock; the I2C chip calls them with mutex_ held.
 */
#include "sim/chips/MemoryChip.h"

#include <algorithm>

namespace kestrane::sim {

MemoryChip::MemoryChip(const ChipConfig& config, std::shared_ptr<SimClock> clock)
    : config_(config), memory_(config.sizeBytes, 0xFF), clock_(clock ? std::move(clock) : SimClock::standalone()) {}

std::uint32_t MemoryChip::size() const { return config_.sizeBytes; }

std::vector<std::uint8_t> MemoryChip::peek(std::uint32_t address, std::uint32_t length) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A start beyond the end gives an empty result, and a length past the end is clipped to what
    // remains.
    if (address >= memory_.size()) return {};
    const std::size_t n = std::min<std::size_t>(length, memory_.size() - address);
    return std::vector<std::uint8_t>(memory_.begin() + address, memory_.begin() + address + n);
}

void MemoryChip::poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // As with peek, bytes past the end are dropped without error.
    if (address >= memory_.size()) return;
    const std::size_t n = std::min<std::size_t>(bytes.size(), memory_.size() - address);
    std::copy(bytes.begin(), bytes.begin() + n, memory_.begin() + address);
}

void MemoryChip::setWriteProtectPin(bool asserted) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeProtectPin_ = asserted;
}

void MemoryChip::setStuckBusy(bool stuck) {
    std::lock_guard<std::mutex> lock(mutex_);
    stuckBusy_ = stuck;
}

bool MemoryChip::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busyLocked();
}

bool MemoryChip::busyLocked() const { return stuckBusy_ || clock_->now() < busyUntil_; }

// For example, an I2C EEPROM with programTimeUs 0 stays busy for 3500 us of clock time.
void MemoryChip::startCycle(std::chrono::nanoseconds typical) { busyUntil_ = clock_->now() + typical; }

// Setting the deadline to now ends the cycle at once; a stuck-busy fault still keeps the chip
// busy.
void MemoryChip::endCycle() { busyUntil_ = clock_->now(); }

std::chrono::nanoseconds MemoryChip::timeOr(std::uint32_t configuredUs, std::chrono::nanoseconds typical) {
    return configuredUs != 0 ? std::chrono::microseconds(configuredUs) : typical;
}

}  // namespace kestrane::sim
