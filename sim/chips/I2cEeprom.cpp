/*
 * Models a 24-series EEPROM's side of the I2C bus, with all state guarded by the mutex inherited
 * from MemoryChip. start NACKs while a write cycle runs or when the address is not this chip's,
 * and otherwise records the block and the direction. write first gathers the word-address bytes
 * into pointer_, then latches data bytes into the page buffer. stop copies the latched bytes into
 * the array and starts the write cycle on the shared clock. read streams bytes from pointer_,
 * which persists across transactions.
 */
#include "sim/chips/I2cEeprom.h"

namespace kestrane::sim {

I2cEeprom::I2cEeprom(const ChipConfig& config, std::shared_ptr<SimClock> clock)
    : MemoryChip(config, std::move(clock)), latch_(config.pageSize, 0xFF), latched_(config.pageSize, false) {}

// The block is what the word-address bytes can reach, capped at the memory size. For example, a
// 24C16 has 1 byte reaching 256, so there are 2048 / 256 = 8 blocks; a 24C256 has 2 bytes reaching
// 65536, which exceeds 32768, so it is one block of the whole chip.
std::uint32_t I2cEeprom::blockSize() const {
    const std::uint64_t span = std::uint64_t(1) << (8 * config_.addressBytes);
    return span < config_.sizeBytes ? static_cast<std::uint32_t>(span) : config_.sizeBytes;
}

std::uint32_t I2cEeprom::blockCount() const { return config_.sizeBytes / blockSize(); }

// Slave-address bits that carry the block number are masked out of the comparison. For a 24C1025
// (2 blocks, shift 2) the mask is 0x04, so both 0x50 and 0x54 are acknowledged.
bool I2cEeprom::answersTo(std::uint8_t address7) const {
    const std::uint8_t blockMask = static_cast<std::uint8_t>((blockCount() - 1) << config_.blockSelectShift);
    return ((address7 ^ config_.i2cAddress) & 0x7F & ~blockMask) == 0;
}

void I2cEeprom::discardLatches() {
    std::fill(latched_.begin(), latched_.end(), false);
    anyLatched_ = false;
}

bool I2cEeprom::start(std::uint8_t address7, bool read) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A (repeated) START without STOP abandons a write: only STOP starts the cycle.
    discardLatches();
    addressed_ = false;
    // Returning false here NACKs the address during the write cycle, so a controller can poll the
    // address to see when the cycle ends.
    if (busyLocked() || !answersTo(address7)) return false;
    addressed_ = true;
    reading_ = read;
    readDone_ = false;
    block_ = (address7 >> config_.blockSelectShift) & (blockCount() - 1);
    addressBytesIn_ = 0;
    wordAddress_ = 0;
    return true;
}

bool I2cEeprom::write(std::uint8_t byte) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!addressed_ || reading_) return false;
    if (addressBytesIn_ < config_.addressBytes) {
        wordAddress_ = (wordAddress_ << 8) | byte;
        if (++addressBytesIn_ == config_.addressBytes) {
            // Word-address bits beyond the block are "don't care".
            const std::uint32_t inBlock = wordAddress_ & (blockSize() - 1);
            pointer_ = block_ * blockSize() + inBlock;
            pageBase_ = pointer_ - pointer_ % config_.pageSize;
            pageOffset_ = pointer_ % config_.pageSize;
        }
        return true;
    }
    // The offset wraps inside the page, so more than a page of data overwrites the bytes latched
    // first, as the chip itself does.
    latch_[pageOffset_] = byte;
    latched_[pageOffset_] = true;
    anyLatched_ = true;
    pageOffset_ = (pageOffset_ + 1) % config_.pageSize;
    return true;
}

std::uint8_t I2cEeprom::read(bool ackAfter) {
    std::lock_guard<std::mutex> lock(mutex_);
    // After the controller's NACK the chip has released SDA, so until STOP the bus reads as 0xFF.
    if (!addressed_ || !reading_ || readDone_) return 0xFF;
    const std::uint8_t byte = memory_[pointer_];
    if (config_.rollOverInBlock) {
        const std::uint32_t base = pointer_ - pointer_ % blockSize();
        pointer_ = base + (pointer_ + 1 - base) % blockSize();
    } else {
        pointer_ = (pointer_ + 1) % config_.sizeBytes;
    }
    if (!ackAfter) readDone_ = true;
    return byte;
}

void I2cEeprom::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An address-only write, used to set the pointer before a read, latches nothing and starts no
    // cycle. With the write-protect pin asserted the pointer still moves, but nothing is stored
    // and the chip never goes busy.
    if (addressed_ && !reading_ && anyLatched_) {
        // The counter ends after the last byte written, rolled over in the page.
        pointer_ = pageBase_ + pageOffset_;
        if (!writeProtectPin_) {
            for (std::uint32_t i = 0; i < config_.pageSize; ++i)
                if (latched_[i]) memory_[pageBase_ + i] = latch_[i];
            startCycle(timeOr(config_.programTimeUs, writeCycle));
        }
    }
    discardLatches();
    addressed_ = false;
}

// endCycle cuts any running write cycle short, but the bytes it copied at STOP stay in the array.
void I2cEeprom::powerCycle() {
    std::lock_guard<std::mutex> lock(mutex_);
    discardLatches();
    addressed_ = false;
    pointer_ = 0;
    endCycle();
}

}  // namespace kestrane::sim
