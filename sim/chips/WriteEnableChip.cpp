/*
 * Keeps the write-enable latch and status byte of an SPI chip. WREN or WRDI sets or clears WEL,
 * and accept starts a cycle and marks WEL to drop when that cycle ends. Both settle and status
 * detect that end through busyLocked. Only bits inside the mask are ever kept as non-volatile
 * status.
 */
#include "sim/chips/WriteEnableChip.h"

namespace kestrane::sim {

WriteEnableChip::WriteEnableChip(const ChipConfig& config, std::shared_ptr<SimClock> clock,
                                 std::uint8_t nonVolatileMask)
    : SpiInstructionChip(config, std::move(clock), RDSR), nonVolatileMask_(nonVolatileMask),
      nonVolatile_(config.initialStatus & nonVolatileMask) {}

void WriteEnableChip::settle() {
    // WEL drops here only for a cycle that accept opened; WRDI and refuse clear it directly.
    if (welClearsWhenReady_ && !busyLocked()) {
        wel_ = false;
        welClearsWhenReady_ = false;
    }
}

std::uint8_t WriteEnableChip::status() const {
    // Read between events too (the control interface): a finished cycle has
    // already cleared WEL even if no bus event settled it yet.
    const bool busy = busyLocked();
    const bool wel = wel_ && !(welClearsWhenReady_ && !busy);
    return static_cast<std::uint8_t>(nonVolatile_ | (wel ? 0x02 : 0) | (busy ? 0x01 : 0));
}

std::uint8_t WriteEnableChip::statusRegister() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status();
}

void WriteEnableChip::setStatusRegister(std::uint8_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeNonVolatile(value);
}

bool WriteEnableChip::takeWriteEnable(std::uint8_t opcode, std::uint32_t bytes) {
    if (opcode != WREN && opcode != WRDI) return false;
    // A WREN or WRDI followed by extra bytes is still consumed, but WEL stays as it was.
    if (bytes == 1) wel_ = opcode == WREN;
    return true;
}

void WriteEnableChip::accept(std::chrono::nanoseconds cycle) {
    startCycle(cycle);
    welClearsWhenReady_ = true;
}

void WriteEnableChip::resetWriteEnable() {
    wel_ = false;
    welClearsWhenReady_ = false;
    endCycle();
}

}  // namespace kestrane::sim
