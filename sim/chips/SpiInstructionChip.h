#pragma once

// What every SPI memory chip of the bench shares: one instruction per
// slave-select frame. The first byte after CS falls is the instruction, the
// bytes after it its address, dummy and data bytes; while an internal cycle
// runs only the status instruction is answered, any other is ignored to the
// end of its frame; an instruction is carried out when CS rises. The chips
// sample in SPI modes 0 and 3.

#include <cstdint>
#include <memory>

#include "sim/chips/MemoryChip.h"

namespace kestrane::sim {

class SpiInstructionChip : public MemoryChip, public SpiTarget {
public:
    SpiInstructionChip(const ChipConfig& config, std::shared_ptr<SimClock> clock, std::uint8_t statusInstruction);

    SpiTarget* spi() override { return this; }
    bool acceptsMode(int spiMode) const override;

    void select() final;
    std::uint8_t transfer(std::uint8_t mosi) final;
    void deselect() final;

protected:
    // The steps of a frame, each called with mutex_ held.
    // Before every bus event: state that moves on with the cycle catches up.
    virtual void settle() {}
    // CS fell: what the last instruction left behind is forgotten.
    virtual void beginInstruction() = 0;
    // The opcode the instruction byte stands for (some carry an address bit).
    virtual std::uint8_t opcodeOf(std::uint8_t byte) { return byte; }
    // opcode_ was taken; ignored when it came during a cycle.
    virtual void opcodeTaken(bool /*ignored*/) {}
    // Byte pos (1, 2, ...) of an instruction that is not ignored: MISO's answer.
    virtual std::uint8_t byteOf(std::uint32_t pos, std::uint8_t mosi) = 0;
    // CS rose after count_ bytes of an instruction that was not ignored.
    virtual void finish() = 0;

    // Power went: the chip saw no CS rise, the instruction is lost.
    void dropFrame() { selected_ = false; }

    std::uint8_t opcode_ = 0;
    std::uint32_t count_ = 0;  // bytes clocked since CS fell

private:
    const std::uint8_t statusInstruction_;
    bool selected_ = false;
    bool ignored_ = false;
};

}  // namespace kestrane::sim
