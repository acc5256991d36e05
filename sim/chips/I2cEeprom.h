#pragma once

// A 24-series I2C EEPROM (1 Kbit to 2 Mbit). As its datasheets say: the word
// address follows the slave address in 1 or 2 bytes; address bits above them
// ride in the slave address (block select); data bytes of a write are latched
// into the page, rolling over inside it, and the internal write cycle starts
// at STOP; during the cycle the chip NACKs its own address; the address
// pointer survives between transactions (current-address read) and a
// sequential read rolls over at the end of the memory (of the block for the
// 1025 style); with the write-protect pin asserted writes are acknowledged
// but not stored.

#include <cstdint>
#include <vector>

#include "sim/chips/MemoryChip.h"

namespace kestrane::sim {

class I2cEeprom : public MemoryChip, public I2cTarget {
public:
    I2cEeprom(const ChipConfig& config, std::shared_ptr<SimClock> clock);

    I2cTarget* i2c() override { return this; }

    bool start(std::uint8_t address7, bool read) override;
    bool write(std::uint8_t byte) override;
    std::uint8_t read(bool ackAfter) override;
    void stop() override;
    void powerCycle() override;

    // Typical write cycle (byte or page).
    static constexpr std::chrono::microseconds writeCycle{3500};

private:
    bool answersTo(std::uint8_t address7) const;
    std::uint32_t blockCount() const;
    std::uint32_t blockSize() const;
    void discardLatches();

    bool addressed_ = false;
    bool reading_ = false;
    bool readDone_ = false;    // the controller NACKed: SDA released until STOP
    std::uint32_t block_ = 0;  // block number carried by this transaction's address
    int addressBytesIn_ = 0;
    std::uint32_t wordAddress_ = 0;
    std::uint32_t pointer_ = 0;  // internal address counter

    std::uint32_t pageBase_ = 0;
    std::uint32_t pageOffset_ = 0;
    std::vector<std::uint8_t> latch_;
    std::vector<bool> latched_;
    bool anyLatched_ = false;
};

}  // namespace kestrane::sim
