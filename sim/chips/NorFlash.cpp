/*
 * Models a NOR flash on the frame hooks SpiInstructionChip calls. beginInstruction clears the
 * per-frame address and page buffer, and opcodeTaken sets how many address and dummy bytes the
 * opcode takes. byteOf collects the address, then streams reads or fills the page buffer. When CS
 * rises, finish carries out program, erase, status and address-mode instructions. Writes go
 * through WriteEnableChip's latch and non-volatile status bits and end in accept or refuse.
 */
#include "sim/chips/NorFlash.h"

#include <algorithm>

namespace kestrane::sim {

namespace {
constexpr std::uint8_t WRSR = 0x01, PP = 0x02, READ = 0x03;
constexpr std::uint8_t FAST_READ = 0x0B, FAST_READ4 = 0x0C, PP4 = 0x12, READ4 = 0x13;
constexpr std::uint8_t SE = 0x20, SE4 = 0x21, EWSR = 0x50, BE32 = 0x52, BE32_4 = 0x5C;
constexpr std::uint8_t CE_60 = 0x60, JEDEC_ID = 0x9F, EN4B = 0xB7, CE = 0xC7;
constexpr std::uint8_t BE64 = 0xD8, BE64_4 = 0xDC, EX4B = 0xE9;
constexpr std::uint8_t SRWD = 0x80;
constexpr std::uint32_t KiB = 1024;
constexpr std::uint32_t threeByteLimit = 16 * KiB * KiB;

// BP0-BP2, with BP3 from 64 Mbit and on the EWSR variant.
std::uint8_t blockProtectMaskOf(const ChipConfig& config) {
    // E.g. a 1 MiB part without the EWSR variant gets 0x1C (bits 2-4), and an 8 MiB one gets 0x3C
    // (bits 2-5).
    return config.sizeBytes >= 8 * KiB * KiB || config.ewsrVariant ? 0x3C : 0x1C;
}
}  // namespace

NorFlash::NorFlash(const ChipConfig& config, std::shared_ptr<SimClock> clock)
    : WriteEnableChip(config, std::move(clock), blockProtectMaskOf(config) | SRWD),
      blockProtectMask_(blockProtectMaskOf(config)), fourByteMode_(config.addressBytes == 4),
      pageBuffer_(config.pageSize, 0xFF) {}

std::chrono::milliseconds NorFlash::chipEraseTime() const {
    // About 5 s per 16 Mbit, at least half a second.
    const std::uint64_t ms = std::uint64_t(config_.sizeBytes) * 5000 / (2 * KiB * KiB);
    // E.g. 2 MiB (16 Mbit) gives 2097152 * 5000 / 2097152 = 5000 ms, while 64 KiB gives 156 ms,
    // raised to 500.
    return std::chrono::milliseconds(std::max<std::uint64_t>(ms, 500));
}

// Only volatile state is reset, and the address mode returns to the configured one, so an EN4B is
// lost.
void NorFlash::powerCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    dropFrame();
    resetWriteEnable();
    ewsrArmed_ = false;
    fourByteMode_ = config_.addressBytes == 4;
}

std::uint32_t NorFlash::protectedBytes() const {
    // The BP field is shifted down to start at 0: with mask 0x1C, status 0x0C gives value 3 of all
    // = 7, so the top 64 KiB << 2 = 256 KiB are protected.
    const unsigned value = (nonVolatile() & blockProtectMask_) >> 2;
    const unsigned all = blockProtectMask_ >> 2;
    if (value == 0) return 0;
    if (value == all) return config_.sizeBytes;
    const std::uint64_t top = std::uint64_t(64 * KiB) << (value - 1);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(top, config_.sizeBytes));
}

bool NorFlash::rangeProtected(std::uint32_t start, std::uint32_t length) const {
    // With 64 KiB protected of 1 MiB, protectedFrom is 0xF0000, so a sector at 0xEF000 ends
    // exactly there and stays writable; the 64-bit sum keeps start + length from wrapping.
    const std::uint32_t protectedFrom = config_.sizeBytes - protectedBytes();
    return protectedBytes() != 0 && std::uint64_t(start) + length > protectedFrom;
}

void NorFlash::beginInstruction() {
    address_ = 0;
    addressBytes_ = 0;
    dummyBytes_ = 0;
    std::fill(pageBuffer_.begin(), pageBuffer_.end(), 0xFF);
}

void NorFlash::opcodeTaken(bool ignored) {
    // EWSR opens a status write for the one instruction that follows it.
    statusWriteOpen_ = ewsrArmed_ && opcode_ == WRSR;
    // The arm was read just above, before this clears it; an ignored opcode leaves it in place,
    // and EWSR re-arms itself in finish.
    if (!ignored) ewsrArmed_ = false;
    const std::uint32_t modeBytes = fourByteMode_ ? 4 : 3;
    switch (opcode_) {
    case READ:
    case PP:
    case SE:
    case BE32:
    case BE64: addressBytes_ = modeBytes; break;
    case FAST_READ:
        addressBytes_ = modeBytes;
        dummyBytes_ = 1;
        break;
    case READ4:
    case PP4:
    case SE4:
    case BE32_4:
    case BE64_4: addressBytes_ = 4; break;
    case FAST_READ4:
        addressBytes_ = 4;
        dummyBytes_ = 1;
        break;
    default: break;
    }
}

std::uint8_t NorFlash::byteOf(std::uint32_t pos, std::uint8_t mosi) {
    if (opcode_ == RDSR) return status();
    // Bytes 1 to 3 give jedecId's low three bytes, most significant first.
    if (opcode_ == JEDEC_ID) return pos <= 3 ? static_cast<std::uint8_t>(config_.jedecId >> (8 * (3 - pos))) : 0x00;
    if (opcode_ == WRSR) {
        if (pos == 1) statusValue_ = mosi;
        return 0xFF;
    }
    if (addressBytes_ == 0) return 0xFF;
    if (pos <= addressBytes_) {
        address_ = (address_ << 8) | mosi;
        if (pos == addressBytes_) {
            // Addresses beyond the array alias into it, e.g. 0x123456 on a 1 MiB part becomes
            // 0x23456.
            address_ %= config_.sizeBytes;
            pageOffset_ = address_ % config_.pageSize;
        }
        return 0xFF;
    }
    if (pos <= addressBytes_ + dummyBytes_) return 0xFF;
    switch (opcode_) {
    case READ:
    case FAST_READ:
    case READ4:
    case FAST_READ4: {
        const std::uint8_t byte = memory_[address_];
        address_ = (address_ + 1) % config_.sizeBytes;
        return byte;
    }
    case PP:
    case PP4:
        pageBuffer_[pageOffset_] = mosi;
        // E.g. 300 bytes from offset 0 into 256-byte pages: bytes 256-299 overwrite offsets 0-43,
        // and offsets never sent keep 0xFF, which the AND in finish leaves unchanged.
        pageOffset_ = (pageOffset_ + 1) % config_.pageSize;
        return 0xFF;
    default: return 0xFF;
    }
}

void NorFlash::erase(std::uint32_t start, std::uint32_t length, std::chrono::nanoseconds cycle) {
    // The start is aligned down to the erase size, e.g. a sector erase at 0x12345 clears 0x12000
    // to 0x12FFF.
    start -= start % length;
    if (rangeProtected(start, length)) {
        refuse();
        return;
    }
    std::fill(memory_.begin() + start, memory_.begin() + start + length, 0xFF);
    accept(cycle);
}

void NorFlash::finish() {
    const std::uint32_t addressed = 1 + addressBytes_;
    if (takeWriteEnable(opcode_, count_)) return;
    // WEL is read once, before accept or refuse below can change it.
    const bool wel = writeEnabled();
    switch (opcode_) {
    case EWSR:
        if (count_ == 1 && config_.ewsrVariant) ewsrArmed_ = true;
        break;
    case EN4B:
    case EX4B:
        if (count_ == 1 && config_.sizeBytes > threeByteLimit) fourByteMode_ = opcode_ == EN4B;
        break;
    case WRSR: {
        const bool enabled = config_.ewsrVariant ? statusWriteOpen_ : wel;
        if (count_ != 2 || !enabled) break;
        if ((nonVolatile() & SRWD) && writeProtectPin_) {
            refuse();
            break;
        }
        storeNonVolatile(statusValue_);
        accept(writeStatusTime);
        break;
    }
    case PP:
    case PP4: {
        // address_ still holds the start address, since program data bytes do not advance it.
        if (count_ <= addressed || !wel) break;
        const std::uint32_t page = address_ - address_ % config_.pageSize;
        if (rangeProtected(page, config_.pageSize)) {
            refuse();
            break;
        }
        for (std::uint32_t i = 0; i < config_.pageSize; ++i) memory_[page + i] &= pageBuffer_[i];
        accept(timeOr(config_.programTimeUs, pageProgramTime));
        break;
    }
    case SE:
    case SE4:
        // addressed is the exact frame length, e.g. 4 bytes for a 3-byte-address sector erase; any
        // extra byte cancels the instruction.
        if (count_ == addressed && wel) erase(address_, 4 * KiB, timeOr(config_.sectorEraseTimeUs, sectorEraseTime));
        break;
    case BE32:
    case BE32_4:
        if (count_ == addressed && wel)
            erase(address_, std::min(32 * KiB, config_.sizeBytes), timeOr(config_.blockEraseTimeUs, block32EraseTime));
        break;
    case BE64:
    case BE64_4:
        if (count_ == addressed && wel)
            erase(address_, std::min(64 * KiB, config_.sizeBytes), timeOr(config_.blockEraseTimeUs, block64EraseTime));
        break;
    case CE:
    case CE_60:
        // The range reaches the top block, so any nonzero BP value makes rangeProtected refuse a
        // chip erase.
        if (count_ == 1 && wel) erase(0, config_.sizeBytes, timeOr(config_.chipEraseTimeUs, chipEraseTime()));
        break;
    default: break;
    }
}

}  // namespace kestrane::sim
