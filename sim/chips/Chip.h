#pragma once

// The simulated memory chips behind the stand-in adapter libraries. A chip sees
// only what its bus carries: the libraries turn their calls into the bus events
// below, and the chips answer as their datasheets say.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrane::sim {

// Bench time, one clock per adapter, shared with its chips. The link's round
// trips, the bits on the bus, queued delays and the program's sleeps advance
// it, and the chips' write and erase cycles run on it. Times are the
// datasheets' own (unscaled).
//
// The process-wide time scale chooses how it relates to the host's time:
// - 0: the modelled clock alone. What a run models depends only on the calls
//   it makes, never on how fast the host makes them (benchmarks, exact tests).
// - s > 0: paced. Each call also lasts its time x s on the host, and the clock
//   never falls behind the host's time since it was made divided by s: the
//   program's own time-outs run on the host's clock, so a slow host must not
//   see a chip stay busy longer than it would on a bench (end-to-end tests).
class SimClock {
public:
    SimClock();

    std::chrono::nanoseconds now() const;
    // Moves the clock forward (a negative or zero time does nothing).
    void advance(std::chrono::nanoseconds by);

    // The clock of chips made without one (chip tests drive it by hand).
    static const std::shared_ptr<SimClock>& standalone();

    static void setScale(double scale);
    static double scale();
    // How long a modelled time lasts on the host at the present scale.
    static std::chrono::nanoseconds scaled(std::chrono::nanoseconds modelled);

private:
    // Catches up with the host's time since the clock was made, when paced.
    std::int64_t followHost() const;

    const std::chrono::steady_clock::time_point made_;
    mutable std::atomic<std::int64_t> ns_{0};
};

// An I2C target as the bus sees it. Addresses are 7-bit, without the R/W bit.
class I2cTarget {
public:
    virtual ~I2cTarget() = default;
    // START (or repeated START) followed by the address byte; true is an ACK.
    virtual bool start(std::uint8_t address7, bool read) = 0;
    // A data byte from the controller; true is an ACK.
    virtual bool write(std::uint8_t byte) = 0;
    // A data byte to the controller; ackAfter is the controller's ACK/NACK.
    virtual std::uint8_t read(bool ackAfter) = 0;
    virtual void stop() = 0;
};

// An SPI target as the bus sees it: its slave select, then one byte exchanged
// per eight clocks (bits already in the chip's own order).
class SpiTarget {
public:
    virtual ~SpiTarget() = default;
    virtual void select() = 0;
    virtual std::uint8_t transfer(std::uint8_t mosi) = 0;
    virtual void deselect() = 0;
    // Whether the chip samples correctly in this SPI mode (0 to 3).
    virtual bool acceptsMode(int spiMode) const = 0;
};

enum class ChipKind { I2cEeprom, SpiEeprom, SpiNorFlash, PageBufferedFlash };

// What a bench file or a test says about one chip. Fields that do not apply
// to a kind are ignored by it.
struct ChipConfig {
    ChipKind kind = ChipKind::SpiNorFlash;
    std::string model;  // e.g. "24C256", "25LC640", "NOR16M", "PBF4M"
    std::uint32_t sizeBytes = 0;
    std::uint32_t pageSize = 0;
    int addressBytes = 0;  // I2C: 1 or 2; SPI: 1 to 4
    std::uint8_t i2cAddress = 0x50;
    std::uint32_t jedecId = 0;       // NOR, page-buffered: the 3 bytes answered to 9F
    std::uint8_t initialStatus = 0;  // e.g. BP bits set at start
    bool ewsrVariant = false;        // NOR: status writes need 0x50 instead of WREN
    // I2C: lowest slave-address bit that carries the block number (the address
    // bits above the address bytes): 0 for 24C04/08/16, 24C1024 and 24M02
    // styles, 2 for the 1025 style.
    std::uint8_t blockSelectShift = 0;
    // I2C: a sequential read rolls over at the end of its block instead of the
    // end of the whole memory (the 1025 style).
    bool rollOverInBlock = false;
    // Typical cycle times in microseconds; 0 keeps the family's usual value.
    std::uint32_t programTimeUs = 0;      // EEPROM write cycle, flash page program
    std::uint32_t sectorEraseTimeUs = 0;  // NOR 4 KiB sector, page-buffered page erase
    std::uint32_t blockEraseTimeUs = 0;   // NOR 32/64 KiB block, page-buffered block
    std::uint32_t chipEraseTimeUs = 0;
};

class Chip {
public:
    virtual ~Chip() = default;
    virtual const ChipConfig& config() const = 0;
    virtual I2cTarget* i2c() { return nullptr; }
    virtual SpiTarget* spi() { return nullptr; }

    // Memory array, for the control interface and image files.
    virtual std::uint32_t size() const = 0;
    virtual std::vector<std::uint8_t> peek(std::uint32_t address, std::uint32_t length) const = 0;
    virtual void poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) = 0;

    // Board-level conditions and injected faults.
    virtual void setWriteProtectPin(bool asserted) = 0;
    virtual void setStuckBusy(bool stuck) = 0;

    // Inspection and presets for the control interface (not bus traffic).
    // Whether an internal write or erase cycle is running (or stuck).
    virtual bool busy() const { return false; }
    // The SPI status register as RDSR / 0xD7 would answer now; 0 for I2C.
    virtual std::uint8_t statusRegister() const { return 0; }
    // Presets the non-volatile status bits (BP, SRWD/WPEN); others ignored.
    virtual void setStatusRegister(std::uint8_t /*value*/) {}
    // The target lost power and got it back: volatile state (WEL, the address
    // pointer, the address mode, the page buffers, a write cycle under way)
    // returns to its power-up values; the array and non-volatile status stay.
    virtual void powerCycle() {}
};

// A chip of the given configuration, erased (0xFF) and idle, timing its cycles
// on the given clock (null: SimClock::standalone()). Fields left 0 are taken
// from the model named in config.model when it is a known one.
// Throws std::invalid_argument for a configuration no chip can have.
std::unique_ptr<Chip> makeChip(const ChipConfig& config, std::shared_ptr<SimClock> clock = nullptr);

// Model names (case does not matter):
//   I2C EEPROM, 24-series (aliases 24LCnnn, 24AAnnn):
//     24C01 (128 B, page 8)    24C02 (256 B, 8)     24C04 (512 B, 16, block bit 0)
//     24C08 (1 KiB, 16, bits 0-1)  24C16 (2 KiB, 16, bits 0-2)   (1 address byte)
//     24C32 (4 KiB, 32)  24C64 (8 KiB, 32)  24C128 (16 KiB, 64)  24C256 (32 KiB, 64)
//     24C512 (64 KiB, 128)                                      (2 address bytes)
//     24C1024 / 24CM01 (128 KiB, 256, block bit 0)
//     24C1025 (128 KiB, 128, block bit 2, sequential read rolls over in its block)
//     24M02 / 24CM02 (256 KiB, 256, block bits 0-1)
//   SPI EEPROM, 25-series (25xnnn; aliases 25LCnnn, 25AAnnn):
//     25x010 (128 B, page 16)  25x020 (256 B, 16)  25x040 (512 B, 16, A8 in bit 3
//     of READ/WRITE)                                           (1 address byte)
//     25x080 (1 KiB, 16)  25x160 (2 KiB, 16)  25x320 (4 KiB, 32)  25x640 (8 KiB, 32)
//     25x128 (16 KiB, 64)  25x256 (32 KiB, 64)  25x512 (64 KiB, 128) (2 address bytes)
//     25x1024 (128 KiB, 256)                                    (3 address bytes)
//   SPI NOR flash, 256-byte pages, 4 KiB sectors, JEDEC ids of one maker's series:
//     NOR512K (EF3010)  NOR1M (EF3011)  NOR2M (EF4012)  NOR4M (EF4013)  NOR8M (EF4014)
//     NOR16M (EF4015)  NOR32M (EF4016)  NOR64M (EF4017)  NOR128M (EF4018): 3-byte
//     NOR256M (EF4019): always in 4-byte address mode (addressBytes 4)
//     NOR256M-3B (EF4019): starts in 3-byte mode, EN4B (B7) / EX4B (E9) switch
//     NOR16M-EWSR (BF 25 41): status writes opened by EWSR (50) only, BP0-BP3,
//     blocks protected at power-up (status 1C), byte program (page size 1),
//     fast erases (sector/block 18 ms, chip 35 ms)
//     (sizes in Mbit; BP0-BP2 up to 32 Mbit, BP0-BP3 from 64 Mbit)
//   Page-buffered flash (DataFlash manner), 8-page blocks, binary pages:
//     PBF1M (512 pages of 256 B, id 1F 22 00)  PBF2M (1024 x 256, 1F 23 00)
//     PBF4M (2048 x 256, 1F 24 00)  PBF8M (4096 x 256, 1F 25 00)
//     PBF16M (4096 x 512, 1F 26 00)  PBF32M (8192 x 512, 1F 27 01)
//     PBF64M (8192 x 1024, 1F 28 00)
//   and the same in the factory (non power-of-two) page size:
//     PBF1M-264  PBF2M-264  PBF4M-264  PBF8M-264  PBF16M-528  PBF32M-528  PBF64M-1056
ChipConfig chipConfigFor(const std::string& model);  // throws std::invalid_argument
bool findChipConfig(const std::string& model, ChipConfig& out);
std::vector<std::string> chipModelNames();

}  // namespace kestrane::sim
