#pragma once

// A 25-series SPI EEPROM (1 Kbit to 1 Mbit). As its datasheets say: WREN 06,
// WRDI 04, RDSR 05, WRSR 01, READ 03, WRITE 02; the 4 Kbit part with one
// address byte carries address bit 8 in bit 3 of READ/WRITE; a write latches
// its data into the page, rolling over inside it, and starts its cycle when
// CS rises; status WIP (bit 0) during the cycle, when only RDSR answers;
// WEL (bit 1) cleared when a WRITE or WRSR cycle completes (a write refused
// for a protected page leaves it set); BP0/BP1 (bits 2-3) protect the upper
// quarter, half or all of the array; WPEN (bit 7) with /WP asserted makes the
// status register read-only. Reads roll over at the end of the memory.

#include <cstdint>
#include <vector>

#include "sim/chips/WriteEnableChip.h"

namespace kestrane::sim {

class SpiEeprom : public WriteEnableChip {
public:
    SpiEeprom(const ChipConfig& config, std::shared_ptr<SimClock> clock);

    void powerCycle() override;

    // Typical write cycle of a page or of the status register.
    static constexpr std::chrono::microseconds writeCycle{3500};

private:
    void beginInstruction() override;
    std::uint8_t opcodeOf(std::uint8_t byte) override;
    std::uint8_t byteOf(std::uint32_t pos, std::uint8_t mosi) override;
    void finish() override;
    bool pageProtected(std::uint32_t pageBase) const;
    void finishWrite();
    void finishWriteStatus();

    std::uint32_t highBit_ = 0;  // address bit 8 taken from the instruction
    std::uint32_t address_ = 0;
    std::uint8_t statusValue_ = 0;
    std::uint32_t pageBase_ = 0;
    std::uint32_t pageOffset_ = 0;
    std::vector<std::uint8_t> latch_;
    std::vector<bool> latched_;
};

}  // namespace kestrane::sim
