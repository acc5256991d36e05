#pragma once

// The simulated memory chips behind the stand-in adapter libraries. A chip sees
// only what its bus carries: the libraries turn their calls into the bus events
// below, and the chips answer as their datasheets say.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrane::sim {

// Monotonic time with one process-wide scale: a datasheet time t lasts
// t * scale() on the real clock (1.0 behaves as on a bench; tests use less).
class SimClock {
public:
    static void setScale(double scale);
    static double scale();
    static std::chrono::steady_clock::time_point now();
    static std::chrono::nanoseconds scaled(std::chrono::nanoseconds typical);
};

// An I2C target as the bus sees it. Addresses are 7-bit, without the R/W bit.
class I2cTarget {
public:
    virtual ~I2cTarget() = default;
    // START (or repeated START) followed by the address byte; true is an ACK.
    virtual bool start(std::uint8_t address7, bool read) = 0;
    // A data byte from the controller; true is an ACK.
    virtual bool write(std::uint8_t byte) = 0;
    // A data byte to the controller; ackAfter is the controller's ACK/NACK.
    virtual std::uint8_t read(bool ackAfter) = 0;
    virtual void stop() = 0;
};

// An SPI target as the bus sees it: its slave select, then one byte exchanged
// per eight clocks (bits already in the chip's own order).
class SpiTarget {
public:
    virtual ~SpiTarget() = default;
    virtual void select() = 0;
    virtual std::uint8_t transfer(std::uint8_t mosi) = 0;
    virtual void deselect() = 0;
    // Whether the chip samples correctly in this SPI mode (0 to 3).
    virtual bool acceptsMode(int spiMode) const = 0;
};

enum class ChipKind { I2cEeprom, SpiEeprom, SpiNorFlash, PageBufferedFlash };

// What a bench file or a test says about one chip. Fields that do not apply
// to a kind are ignored by it.
struct ChipConfig {
    ChipKind kind = ChipKind::SpiNorFlash;
    std::string model;             // e.g. "24C256", "25LC640", "NOR16M", "PBF4M"
    std::uint32_t sizeBytes = 0;
    std::uint32_t pageSize = 0;
    int addressBytes = 0;          // I2C: 1 or 2; SPI: 1 to 4
    std::uint8_t i2cAddress = 0x50;
    std::uint32_t jedecId = 0;     // NOR: manufacturer, type, capacity bytes
    std::uint8_t initialStatus = 0;  // e.g. BP bits set at start
    bool ewsrVariant = false;      // NOR: status writes need 0x50 instead of WREN
};

class Chip {
public:
    virtual ~Chip() = default;
    virtual const ChipConfig& config() const = 0;
    virtual I2cTarget* i2c() { return nullptr; }
    virtual SpiTarget* spi() { return nullptr; }

    // Memory array, for the control interface and image files.
    virtual std::uint32_t size() const = 0;
    virtual std::vector<std::uint8_t> peek(std::uint32_t address, std::uint32_t length) const = 0;
    virtual void poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) = 0;

    // Board-level conditions and injected faults.
    virtual void setWriteProtectPin(bool asserted) = 0;
    virtual void setStuckBusy(bool stuck) = 0;
};

// A chip of the given configuration, erased (0xFF) and idle.
std::unique_ptr<Chip> makeChip(const ChipConfig& config);

}  // namespace kestrane::sim
