#pragma once

// An SPI NOR flash with 256-byte pages and 4 KiB sectors, 3- or 4-byte
// addresses. As its datasheets say: JEDEC ID 9F; RDSR 05 with WIP (bit 0),
// WEL (bit 1), BP0-BP2 (bits 2-4; BP3 in bit 5 from 64 Mbit and on the EWSR
// variant) and SRWD (bit 7),
// which with /WP asserted makes the status register read-only; WRSR 01 needs
// WEL (or, on the EWSR variant, the EWSR 50 instruction just before it);
// READ 03, FAST_READ 0B (one dummy byte); PAGE PROGRAM 02 only clears bits and
// wraps inside its page (of more than 256 bytes the last 256 are kept);
// SECTOR ERASE 20 (4 KiB), BLOCK ERASE 52 (32 KiB) and D8 (64 KiB), CHIP
// ERASE C7/60; WREN 06, WRDI 04. An instruction is carried out when CS rises
// after exactly its bytes (program: at least one data byte). Program, erase
// and status writes are ignored without WEL, refused (WEL cleared) in
// protected blocks or with SRWD and /WP, and while a cycle runs only RDSR
// answers. BP value v protects the top 64 KiB << (v - 1) of the array, the
// highest value all of it (chip erase needs no block protected).
//
// 4-byte addresses: a chip configured with addressBytes 4 works in 4-byte
// mode from power-up; one above 16 MiB configured with 3 starts in 3-byte
// mode and switches with EN4B B7 / EX4B E9. The 4-byte instructions 13, 0C,
// 12, 21, 5C and DC always take 4 address bytes.

#include <cstdint>
#include <vector>

#include "sim/chips/WriteEnableChip.h"

namespace kestrane::sim {

class NorFlash : public WriteEnableChip {
public:
    NorFlash(const ChipConfig& config, std::shared_ptr<SimClock> clock);

    void powerCycle() override;

    // Typical times.
    static constexpr std::chrono::microseconds pageProgramTime{700};
    static constexpr std::chrono::milliseconds sectorEraseTime{45};
    static constexpr std::chrono::milliseconds block32EraseTime{120};
    static constexpr std::chrono::milliseconds block64EraseTime{150};
    static constexpr std::chrono::milliseconds writeStatusTime{10};
    std::chrono::milliseconds chipEraseTime() const;

private:
    void beginInstruction() override;
    void opcodeTaken(bool ignored) override;
    std::uint8_t byteOf(std::uint32_t pos, std::uint8_t mosi) override;
    void finish() override;
    std::uint32_t protectedBytes() const;
    bool rangeProtected(std::uint32_t start, std::uint32_t length) const;
    void erase(std::uint32_t start, std::uint32_t length, std::chrono::nanoseconds cycle);

    const std::uint8_t blockProtectMask_;
    bool fourByteMode_ = false;
    bool ewsrArmed_ = false;  // EWSR was the last instruction

    bool statusWriteOpen_ = false;  // this WRSR follows EWSR
    std::uint32_t addressBytes_ = 0;
    std::uint32_t dummyBytes_ = 0;
    std::uint32_t address_ = 0;
    std::uint8_t statusValue_ = 0;
    std::uint32_t pageOffset_ = 0;
    std::vector<std::uint8_t> pageBuffer_;
};

}  // namespace kestrane::sim
