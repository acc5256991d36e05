/*
 * Models a page-buffered flash on SpiInstructionChip's frame hooks. byteOf records the opcode and
 * the three bytes after it in head_, and it turns the address into a buffer or page offset, or a
 * linear index for array reads. It then moves data between the bus and a buffer or the array. When
 * CS rises, finish uses the recorded address to program a page from a buffer or to erase pages.
 * The two buffers persist across frames and are cleared only at construction and power cycle.
 * Status is computed from the geometry and the busy state on each read.
 */
#include "sim/chips/PageBufferedFlash.h"

#include <algorithm>

namespace kestrane::sim {

namespace {
constexpr std::uint8_t BUFFER1_PROGRAM_THROUGH = 0x82, BUFFER1_PROGRAM_ERASE = 0x83, BUFFER1_WRITE = 0x84;
constexpr std::uint8_t BUFFER2_PROGRAM_THROUGH = 0x85, BUFFER2_PROGRAM_ERASE = 0x86, BUFFER2_WRITE = 0x87;
constexpr std::uint8_t BUFFER1_PROGRAM = 0x88, BUFFER2_PROGRAM = 0x89;
constexpr std::uint8_t BUFFER1_READ_SLOW = 0xD1, BUFFER2_READ_SLOW = 0xD3;
constexpr std::uint8_t BUFFER1_READ = 0xD4, BUFFER2_READ = 0xD6;
constexpr std::uint8_t PAGE_READ = 0xD2, ARRAY_READ_SLOW = 0x03, ARRAY_READ = 0x0B, ARRAY_READ_LEGACY = 0xE8;
constexpr std::uint8_t PAGE_ERASE = 0x81, BLOCK_ERASE = 0x50, CHIP_ERASE = 0xC7;
constexpr std::uint8_t STATUS = 0xD7, ID = 0x9F;
constexpr std::uint32_t pagesPerBlock = 8;

// Gives the smallest b with 2^b >= value: 256 gives 8, 264 gives 9 and 528 gives 10.
unsigned bitsOf(std::uint32_t value) {
    unsigned bits = 0;
    while ((std::uint32_t(1) << bits) < value) ++bits;
    return bits;
}

int bufferOf(std::uint8_t opcode) {
    switch (opcode) {
    case BUFFER1_PROGRAM_THROUGH:
    case BUFFER1_PROGRAM_ERASE:
    case BUFFER1_WRITE:
    case BUFFER1_PROGRAM:
    case BUFFER1_READ_SLOW:
    case BUFFER1_READ: return 0;
    case BUFFER2_PROGRAM_THROUGH:
    case BUFFER2_PROGRAM_ERASE:
    case BUFFER2_WRITE:
    case BUFFER2_PROGRAM:
    case BUFFER2_READ_SLOW:
    case BUFFER2_READ: return 1;
    default: return -1;
    }
}
}  // namespace

PageBufferedFlash::PageBufferedFlash(const ChipConfig& config, std::shared_ptr<SimClock> clock)
    : SpiInstructionChip(config, std::move(clock), STATUS), pageBits_(bitsOf(config.pageSize)) {
    for (auto& b : buffers_) b.assign(config.pageSize, 0xFF);
}

std::uint32_t PageBufferedFlash::pageCount() const { return config_.sizeBytes / config_.pageSize; }

// E.g. with 264-byte pages (pageBits_ 9), address 0xA0A = 5 << 9 | 10 is page 5; page numbers past
// the last one wrap.
std::uint32_t PageBufferedFlash::pageOf(std::uint32_t address) const { return (address >> pageBits_) % pageCount(); }

std::uint32_t PageBufferedFlash::offsetOf(std::uint32_t address) const {
    // Offsets past the page wrap: with 264-byte pages, 300 in the low 9 bits becomes 36.
    return (address & ((std::uint32_t(1) << pageBits_) - 1)) % config_.pageSize;
}

std::chrono::milliseconds PageBufferedFlash::chipEraseTime() const {
    // About half a second per Mbit, at least two seconds.
    const std::uint64_t ms = std::uint64_t(config_.sizeBytes) * 500 / (128 * 1024);
    // E.g. 512 KiB (4 Mbit) gives 524288 * 500 / 131072 = 2000 ms, and 4 MiB gives 16000 ms.
    return std::chrono::milliseconds(std::max<std::uint64_t>(ms, 2000));
}

std::uint8_t PageBufferedFlash::status() const {
    // Density code: 2 log2(Mbit) + 3 of the nominal (power-of-two page) size.
    const std::uint64_t nominalPage = std::uint64_t(1)
                                      << (config_.pageSize == (1u << pageBits_) ? pageBits_ : pageBits_ - 1);
    // nominalPage rounds the page size down to a power of two (264 to 256, 528 to 512), so 4096
    // pages of 264 bytes give 4096 * 256 * 8 bits = 8 Mbit.
    const std::uint64_t mbit = pageCount() * nominalPage * 8 / (1024 * 1024);
    unsigned code = 0;
    // bitsOf(8) = 3 gives code 9, so that part reads 0x80 | 0x24 = 0xA4 when ready; a Mbit count
    // that is not a power of two rounds up through bitsOf.
    if (mbit >= 1) code = (2 * bitsOf(static_cast<std::uint32_t>(mbit)) + 3) & 0x0F;
    const bool binary = config_.pageSize == (1u << pageBits_);
    return static_cast<std::uint8_t>((busyLocked() ? 0 : 0x80) | (code << 2) | (binary ? 0x01 : 0));
}

std::uint8_t PageBufferedFlash::statusRegister() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status();
}

void PageBufferedFlash::powerCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    dropFrame();
    // The buffers return to erased and any running cycle is ended, so the chip comes up ready.
    for (auto& b : buffers_) std::fill(b.begin(), b.end(), 0xFF);
    endCycle();
}

std::vector<std::uint8_t> PageBufferedFlash::buffer(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return number == 1 || number == 2 ? buffers_[number - 1] : std::vector<std::uint8_t>{};
}

void PageBufferedFlash::beginInstruction() {
    address_ = 0;
    dummyBytes_ = 0;
    position_ = 0;
    head_.fill(0);
}

void PageBufferedFlash::opcodeTaken(bool /*ignored*/) {
    head_[0] = opcode_;
    switch (opcode_) {
    case BUFFER1_READ:
    case BUFFER2_READ:
    case ARRAY_READ: dummyBytes_ = 1; break;
    case PAGE_READ:
    case ARRAY_READ_LEGACY: dummyBytes_ = 4; break;
    default: dummyBytes_ = 0; break;
    }
}

std::uint8_t PageBufferedFlash::byteOf(std::uint32_t pos, std::uint8_t mosi) {
    // head_ keeps the bytes that finish compares against chip erase's confirmation sequence.
    if (pos < head_.size()) head_[pos] = mosi;
    if (opcode_ == STATUS) return status();
    if (opcode_ == ID) return pos <= 3 ? static_cast<std::uint8_t>(config_.jedecId >> (8 * (3 - pos))) : 0x00;
    if (pos <= 3) {
        address_ = (address_ << 8) | mosi;
        if (pos == 3) {
            // Array reads use a linear byte index, e.g. page 5 offset 10 with 264-byte pages is
            // 1330; every other opcode keeps an offset inside a buffer or page.
            if (opcode_ == ARRAY_READ_SLOW || opcode_ == ARRAY_READ || opcode_ == ARRAY_READ_LEGACY)
                position_ = pageOf(address_) * config_.pageSize + offsetOf(address_);
            else
                position_ = offsetOf(address_);
        }
        return 0xFF;
    }
    if (pos <= 3 + dummyBytes_) return 0xFF;
    const int b = bufferOf(opcode_);
    switch (opcode_) {
    case BUFFER1_WRITE:
    case BUFFER2_WRITE:
    case BUFFER1_PROGRAM_THROUGH:
    case BUFFER2_PROGRAM_THROUGH:
        buffers_[b][position_] = mosi;
        position_ = (position_ + 1) % config_.pageSize;
        return 0xFF;
    case BUFFER1_READ:
    case BUFFER2_READ:
    case BUFFER1_READ_SLOW:
    case BUFFER2_READ_SLOW: {
        const std::uint8_t byte = buffers_[b][position_];
        position_ = (position_ + 1) % config_.pageSize;
        return byte;
    }
    case PAGE_READ: {
        // The page is fixed by the address and only the offset wraps, so this read never leaves
        // that page.
        const std::uint8_t byte = memory_[pageOf(address_) * config_.pageSize + position_];
        position_ = (position_ + 1) % config_.pageSize;
        return byte;
    }
    case ARRAY_READ_SLOW:
    case ARRAY_READ:
    case ARRAY_READ_LEGACY: {
        const std::uint8_t byte = memory_[position_];
        position_ = (position_ + 1) % config_.sizeBytes;
        return byte;
    }
    default: return 0xFF;
    }
}

void PageBufferedFlash::program(int buffer, std::uint32_t page, bool erase) {
    // With /WP asserted nothing changes and no cycle starts, so the chip stays ready.
    if (writeProtectPin_) return;
    const std::vector<std::uint8_t>& data = buffers_[buffer];
    const std::uint32_t base = page * config_.pageSize;
    // With erase, the page becomes the buffer; without it, bits are only cleared, e.g. 0xF0 in the
    // array and 0x3C in the buffer give 0x30. Only the erase-and-program time is configurable.
    for (std::uint32_t i = 0; i < config_.pageSize; ++i)
        memory_[base + i] = erase ? data[i] : (memory_[base + i] & data[i]);
    startCycle(erase ? timeOr(config_.programTimeUs, eraseProgramTime) : std::chrono::nanoseconds(programTime));
}

void PageBufferedFlash::erasePages(std::uint32_t first, std::uint32_t count, std::chrono::nanoseconds cycle) {
    if (writeProtectPin_) return;
    const std::uint32_t begin = first * config_.pageSize;
    const std::uint32_t end = std::min(first + count, pageCount()) * config_.pageSize;
    std::fill(memory_.begin() + begin, memory_.begin() + end, 0xFF);
    startCycle(cycle);
}

void PageBufferedFlash::finish() {
    const int b = bufferOf(opcode_);
    switch (opcode_) {
    case BUFFER1_PROGRAM_ERASE:
    case BUFFER2_PROGRAM_ERASE:
        // count_ 4 is the opcode plus exactly three address bytes; any extra byte cancels the
        // instruction.
        if (count_ == 4) program(b, pageOf(address_), true);
        break;
    case BUFFER1_PROGRAM:
    case BUFFER2_PROGRAM:
        if (count_ == 4) program(b, pageOf(address_), false);
        break;
    case BUFFER1_PROGRAM_THROUGH:
    case BUFFER2_PROGRAM_THROUGH:
        // Program-through takes the page after its data bytes, and with none (count_ 4) it writes
        // the buffer as it stands.
        if (count_ >= 4) program(b, pageOf(address_), true);
        break;
    case PAGE_ERASE:
        if (count_ == 4) erasePages(pageOf(address_), 1, timeOr(config_.sectorEraseTimeUs, pageEraseTime));
        break;
    case BLOCK_ERASE:
        if (count_ == 4) {
            // Rounds down to the 8-page block, e.g. page 13 erases pages 8 to 15.
            const std::uint32_t first = pageOf(address_) - pageOf(address_) % pagesPerBlock;
            erasePages(first, pagesPerBlock, timeOr(config_.blockEraseTimeUs, blockEraseTime));
        }
        break;
    case CHIP_ERASE:
        // Chip erase needs exactly its four-byte sequence, as head_ recorded it.
        if (count_ == 4 && head_[1] == 0x94 && head_[2] == 0x80 && head_[3] == 0x9A)
            erasePages(0, pageCount(), timeOr(config_.chipEraseTimeUs, chipEraseTime()));
        break;
    default: break;
    }
}

}  // namespace kestrane::sim
