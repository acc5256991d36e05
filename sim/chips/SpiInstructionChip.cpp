/*
 * Turns select, transfer and deselect into one instruction per frame. select resets the count and
 * calls beginInstruction. transfer takes byte 0 as the opcode and hands later bytes to byteOf, and
 * deselect calls finish.
 */
#include "sim/chips/SpiInstructionChip.h"

namespace kestrane::sim {

SpiInstructionChip::SpiInstructionChip(const ChipConfig& config, std::shared_ptr<SimClock> clock,
                                       std::uint8_t statusInstruction)
    : MemoryChip(config, std::move(clock)), statusInstruction_(statusInstruction) {}

bool SpiInstructionChip::acceptsMode(int spiMode) const { return spiMode == 0 || spiMode == 3; }

void SpiInstructionChip::select() {
    std::lock_guard<std::mutex> lock(mutex_);
    settle();
    selected_ = true;
    ignored_ = false;
    count_ = 0;
    beginInstruction();
}

std::uint8_t SpiInstructionChip::transfer(std::uint8_t mosi) {
    std::lock_guard<std::mutex> lock(mutex_);
    settle();
    if (!selected_) return 0xFF;
    const std::uint32_t pos = count_++;
    if (pos == 0) {
        opcode_ = opcodeOf(mosi);
        // An ignored instruction answers 0xFF to the end of its frame and is never finished.
        ignored_ = busyLocked() && opcode_ != statusInstruction_;
        opcodeTaken(ignored_);
        return 0xFF;
    }
    return ignored_ ? 0xFF : byteOf(pos, mosi);
}

void SpiInstructionChip::deselect() {
    std::lock_guard<std::mutex> lock(mutex_);
    settle();
    if (!selected_) return;
    selected_ = false;
    // A frame with no bytes, or a second deselect, does nothing.
    if (!ignored_ && count_ > 0) finish();
}

}  // namespace kestrane::sim
