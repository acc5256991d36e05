/*
 * Models a 25-series EEPROM on SpiInstructionChip's frame hooks. opcodeOf may take address bit 8
 * from the opcode. byteOf assembles the address, then reads the array or latches data for each
 * page offset. When CS rises, finish writes the latched bytes or the status register through
 * WriteEnableChip's latch and non-volatile bits.
 */
#include "sim/chips/SpiEeprom.h"

#include <algorithm>

namespace kestrane::sim {

namespace {
constexpr std::uint8_t WRSR = 0x01, WRITE = 0x02, READ = 0x03;
constexpr std::uint8_t nonVolatileBits = 0x8C;  // BP0, BP1, WPEN
constexpr std::uint8_t WPEN = 0x80;
}  // namespace

SpiEeprom::SpiEeprom(const ChipConfig& config, std::shared_ptr<SimClock> clock)
    : WriteEnableChip(config, std::move(clock), nonVolatileBits), latch_(config.pageSize, 0xFF),
      latched_(config.pageSize, false) {}

void SpiEeprom::powerCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    dropFrame();
    resetWriteEnable();
}

bool SpiEeprom::pageProtected(std::uint32_t pageBase) const {
    switch ((nonVolatile() >> 2) & 0x03) {
    case 0: return false;
    // E.g. for a 32 KiB array, BP 1 protects from 24 KiB and BP 2 from 16 KiB, and BP 3 protects
    // all of it.
    case 1: return pageBase >= config_.sizeBytes - config_.sizeBytes / 4;
    case 2: return pageBase >= config_.sizeBytes / 2;
    default: return true;
    }
}

void SpiEeprom::beginInstruction() {
    address_ = 0;
    highBit_ = 0;
    // Only the flags are cleared, so a write never takes bytes sent in an earlier frame.
    std::fill(latched_.begin(), latched_.end(), false);
}

std::uint8_t SpiEeprom::opcodeOf(std::uint8_t byte) {
    // The 4 Kbit part with one address byte: A8 is bit 3 of READ/WRITE.
    const std::uint8_t plain = byte & 0xF7;
    if (config_.addressBytes == 1 && config_.sizeBytes > 256 && (plain == READ || plain == WRITE)) {
        // E.g. on a 512-byte part, 0x0B is READ with address bit 8 set.
        highBit_ = (byte & 0x08) ? 0x100 : 0;
        return plain;
    }
    return byte;
}

std::uint8_t SpiEeprom::byteOf(std::uint32_t pos, std::uint8_t mosi) {
    const std::uint32_t addressBytes = static_cast<std::uint32_t>(config_.addressBytes);
    switch (opcode_) {
    case RDSR: return status();
    case WRSR:
        if (pos == 1) statusValue_ = mosi;
        return 0xFF;
    case READ:
    case WRITE:
        if (pos <= addressBytes) {
            address_ = (address_ << 8) | mosi;
            if (pos == addressBytes) {
                // E.g. address byte 0x10 after opcode 0x0B gives 0x110.
                address_ = (address_ | highBit_) % config_.sizeBytes;
                pageBase_ = address_ - address_ % config_.pageSize;
                pageOffset_ = address_ % config_.pageSize;
            }
            return 0xFF;
        }
        if (opcode_ == READ) {
            const std::uint8_t byte = memory_[address_];
            address_ = (address_ + 1) % config_.sizeBytes;
            return byte;
        }
        latch_[pageOffset_] = mosi;
        latched_[pageOffset_] = true;
        pageOffset_ = (pageOffset_ + 1) % config_.pageSize;
        return 0xFF;
    default: return 0xFF;
    }
}

void SpiEeprom::finishWrite() {
    // Needs the address and at least one data byte, and the latch enabled.
    if (count_ < 2 + static_cast<std::uint32_t>(config_.addressBytes) || !writeEnabled()) return;
    // A protected page is not written and, unlike a NOR flash, keeps WEL.
    if (pageProtected(pageBase_)) return;
    // Only offsets sent in this frame replace memory, and unlike a flash program they overwrite
    // the bytes rather than AND into them.
    for (std::uint32_t i = 0; i < config_.pageSize; ++i)
        if (latched_[i]) memory_[pageBase_ + i] = latch_[i];
    accept(timeOr(config_.programTimeUs, writeCycle));
}

void SpiEeprom::finishWriteStatus() {
    if (count_ != 2 || !writeEnabled()) return;
    // With WPEN set and /WP asserted, the write is dropped without refuse, so WEL stays set.
    if ((nonVolatile() & WPEN) && writeProtectPin_) return;
    storeNonVolatile(statusValue_);
    accept(timeOr(config_.programTimeUs, writeCycle));
}

void SpiEeprom::finish() {
    if (takeWriteEnable(opcode_, count_)) return;
    switch (opcode_) {
    case WRITE: finishWrite(); break;
    case WRSR: finishWriteStatus(); break;
    default: break;
    }
}

}  // namespace kestrane::sim
