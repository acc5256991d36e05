#pragma once

// Bus transactions as an adapter would drive them, for the chip tests.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/chips/Chip.h"

namespace orvanta::kestrane::gui::tests {

using namespace ::kestrane::sim;

using Bytes = std::vector<std::uint8_t>;

// One SPI transaction: CS low, the bytes, CS high; returns what MISO carried.
inline Bytes spi(Chip& chip, const Bytes& mosi) {
    SpiTarget& t = *chip.spi();
    Bytes miso;
    t.select();
    for (std::uint8_t b : mosi) miso.push_back(t.transfer(b));
    t.deselect();
    return miso;
}

inline Bytes cat(const Bytes& a, const Bytes& b) {
    Bytes joined(a.size() + b.size());
    std::copy(a.begin(), a.end(), joined.begin());
    std::copy(b.begin(), b.end(), joined.begin() + static_cast<std::ptrdiff_t>(a.size()));
    return joined;
}

inline Bytes fill(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// n bytes counting up from first.
inline Bytes counting(std::size_t n, std::uint8_t first = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

// The status byte that an instruction like 05 or D7 returns.
inline std::uint8_t readStatus(Chip& chip, std::uint8_t instruction) { return spi(chip, {instruction, 0x00})[1]; }

// An I2C write transaction; false at the first byte not acknowledged.
inline bool i2cWrite(Chip& chip, std::uint8_t address7, const Bytes& bytes, bool stop = true) {
    I2cTarget& t = *chip.i2c();
    bool acked = t.start(address7, false);
    for (std::size_t i = 0; acked && i < bytes.size(); ++i) acked = t.write(bytes[i]);
    if (stop) t.stop();
    return acked;
}

// An I2C read transaction of n bytes (the last one NACKed); empty on a NACK.
inline Bytes i2cRead(Chip& chip, std::uint8_t address7, std::size_t n) {
    I2cTarget& t = *chip.i2c();
    Bytes out;
    if (t.start(address7, true))
        for (std::size_t i = 0; i < n; ++i) out.push_back(t.read(i + 1 < n));
    t.stop();
    return out;
}

inline std::unique_ptr<Chip> chip(const std::string& model) { return makeChip(chipConfigFor(model)); }

// Ends any running internal cycle of the chips made without a clock of their
// own: their clock moves on by an hour.
inline void waitOut() { SimClock::standalone()->advance(std::chrono::hours(1)); }

}  // namespace orvanta::kestrane::gui::tests
