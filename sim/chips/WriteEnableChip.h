#pragma once

// What the SPI chips with a write-enable latch share (25-series EEPROMs, NOR
// flash), so that a fix to it reaches all of them: the status register with
// WIP (bit 0, a cycle running), WEL (bit 1) and the chip's non-volatile bits
// (block protection, SRWD/WPEN); WREN 06 and WRDI 04, each taken when CS
// rises after exactly its one byte; WEL cleared when a cycle it opened
// completes, or at once when the chip refuses an instruction. Everything
// protected is used with mutex_ held.

#include <chrono>
#include <cstdint>
#include <memory>

#include "sim/chips/SpiInstructionChip.h"

namespace kestrane::sim {

class WriteEnableChip : public SpiInstructionChip {
public:
    // nonVolatileMask: the status bits the chip keeps (and a status write sets).
    WriteEnableChip(const ChipConfig& config, std::shared_ptr<SimClock> clock, std::uint8_t nonVolatileMask);

    std::uint8_t statusRegister() const override;
    void setStatusRegister(std::uint8_t value) override;

protected:
    static constexpr std::uint8_t WREN = 0x06, WRDI = 0x04, RDSR = 0x05;

    // Brings WEL up to date with the cycle.
    void settle() override;
    // The status byte as RDSR answers it now.
    std::uint8_t status() const;
    // WREN and WRDI: true when the instruction was one of them.
    bool takeWriteEnable(std::uint8_t opcode, std::uint32_t bytes);
    bool writeEnabled() const { return wel_; }
    // A program, erase or status write the chip carries out: its cycle runs
    // and WEL goes when the cycle completes.
    void accept(std::chrono::nanoseconds cycle);
    // One the chip refuses (a protected range): WEL goes at once.
    void refuse() { wel_ = false; }
    // Power-up: WEL off, no cycle; the non-volatile bits stay.
    void resetWriteEnable();

    std::uint8_t nonVolatile() const { return nonVolatile_; }
    void storeNonVolatile(std::uint8_t value) { nonVolatile_ = value & nonVolatileMask_; }

private:
    const std::uint8_t nonVolatileMask_;
    std::uint8_t nonVolatile_ = 0;
    bool wel_ = false;
    bool welClearsWhenReady_ = false;
};

}  // namespace kestrane::sim
