#pragma once

// A page-buffered flash in the manner of a DataFlash: pages are programmed
// from one of two SRAM buffers. As its datasheets say: buffer write 84 / 87
// (3 address bytes, the offset in the low bits; wraps inside the buffer),
// buffer read D4 / D6 (one dummy byte) and D1 / D3; buffer to main memory page
// program with built-in erase 83 / 86 and without erase 88 / 89 (a program
// only clears bits), main memory page program through a buffer 82 / 85; main
// memory page read D2 (4 dummy bytes, wraps inside the page) and continuous
// array read 03, 0B (1 dummy byte) and E8 (4 dummy bytes) across pages; page
// erase 81, block erase 50 (8 pages), chip erase C7 94 80 9A; status D7 with
// RDY in bit 7 (1 = ready, the opposite of a NOR flash's WIP), the density
// code in bits 5-2 and bit 0 set for binary (power-of-two) pages; ID 9F.
// Page addresses are page << p | offset, p the bits of the page size (a
// binary page size makes this the byte address). While busy only D7 answers.
// The buffers keep their bytes between operations (erased at power-up): a
// page programmed from a partly written buffer takes the rest of the buffer.
// With /WP asserted every sector is protected (the protection register's
// erased state): program and erase are ignored, buffers still work.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/chips/SpiInstructionChip.h"

namespace kestrane::sim {

class PageBufferedFlash : public SpiInstructionChip {
public:
    PageBufferedFlash(const ChipConfig& config, std::shared_ptr<SimClock> clock);

    std::uint8_t statusRegister() const override;
    void powerCycle() override;

    // The content of a buffer (1 or 2), for tests and the control interface.
    std::vector<std::uint8_t> buffer(int number) const;

    // Typical times.
    static constexpr std::chrono::milliseconds eraseProgramTime{15};
    static constexpr std::chrono::milliseconds programTime{2};
    static constexpr std::chrono::milliseconds pageEraseTime{12};
    static constexpr std::chrono::milliseconds blockEraseTime{30};
    std::chrono::milliseconds chipEraseTime() const;

private:
    void beginInstruction() override;
    void opcodeTaken(bool ignored) override;
    std::uint8_t byteOf(std::uint32_t pos, std::uint8_t mosi) override;
    void finish() override;
    std::uint8_t status() const;
    std::uint32_t pageCount() const;
    std::uint32_t pageOf(std::uint32_t address) const;
    std::uint32_t offsetOf(std::uint32_t address) const;
    void program(int buffer, std::uint32_t page, bool erase);
    void erasePages(std::uint32_t first, std::uint32_t count, std::chrono::nanoseconds cycle);

    unsigned pageBits_ = 0;
    std::array<std::vector<std::uint8_t>, 2> buffers_;

    std::array<std::uint8_t, 4> head_{};  // opcode and the 3 bytes after it
    std::uint32_t address_ = 0;
    std::uint32_t dummyBytes_ = 0;
    std::uint32_t position_ = 0;  // running byte index of a read/write
};

}  // namespace kestrane::sim
