// Builds a chip from its configuration, completing it from the named model.
#include <stdexcept>
#include <string>

#include "sim/chips/I2cEeprom.h"
#include "sim/chips/NorFlash.h"
#include "sim/chips/PageBufferedFlash.h"
#include "sim/chips/SpiEeprom.h"

namespace kestrane::sim {

namespace {

// v & (v - 1) clears the lowest set bit, leaving 0 only for a single bit; 0 itself is excluded
// first.
bool powerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A known model names one kind; fields the caller left 0 come from it.
ChipConfig completed(const ChipConfig& given) {
    // A field the caller set to non-zero wins, while kind always comes from the model. The two
    // flags can only be switched on by the model, never off. i2cAddress is not taken from the
    // model. For an unknown or empty model name the configuration is returned unchanged, and
    // validate then judges it as given.
    ChipConfig c = given;
    ChipConfig model;
    if (!given.model.empty() && findChipConfig(given.model, model)) {
        c.kind = model.kind;
        if (c.sizeBytes == 0) c.sizeBytes = model.sizeBytes;
        if (c.pageSize == 0) c.pageSize = model.pageSize;
        if (c.addressBytes == 0) c.addressBytes = model.addressBytes;
        if (c.jedecId == 0) c.jedecId = model.jedecId;
        if (c.initialStatus == 0) c.initialStatus = model.initialStatus;
        if (!c.ewsrVariant) c.ewsrVariant = model.ewsrVariant;
        if (c.blockSelectShift == 0) c.blockSelectShift = model.blockSelectShift;
        if (!c.rollOverInBlock) c.rollOverInBlock = model.rollOverInBlock;
        if (c.programTimeUs == 0) c.programTimeUs = model.programTimeUs;
        if (c.sectorEraseTimeUs == 0) c.sectorEraseTimeUs = model.sectorEraseTimeUs;
        if (c.blockEraseTimeUs == 0) c.blockEraseTimeUs = model.blockEraseTimeUs;
        if (c.chipEraseTimeUs == 0) c.chipEraseTimeUs = model.chipEraseTimeUs;
    }
    return c;
}

void require(bool condition, const ChipConfig& c, const char* what) {
    if (!condition) throw std::invalid_argument("chip \"" + c.model + "\": " + what);
}

// The first two checks apply to every kind: for all of them the page must divide the size evenly.
void validate(const ChipConfig& c) {
    require(c.sizeBytes != 0, c, "size is 0");
    require(c.pageSize != 0 && c.sizeBytes % c.pageSize == 0, c, "page size does not divide the size");
    switch (c.kind) {
    case ChipKind::I2cEeprom: {
        require(c.addressBytes == 1 || c.addressBytes == 2, c, "I2C EEPROMs have 1 or 2 address bytes");
        require(powerOfTwo(c.sizeBytes) && powerOfTwo(c.pageSize), c, "size and page must be powers of two");
        // For example, a 24M02 has 262144 / 65536 = 4 blocks, and 3 << 0 = 3 fits. A 24C1025 has 2
        // blocks at shift 2, and 1 << 2 = 4 fits.
        const std::uint32_t span = c.addressBytes == 1 ? 256u : 65536u;
        const std::uint32_t blocks = c.sizeBytes > span ? c.sizeBytes / span : 1;
        // Block numbers must fit in the low three bits of the 7-bit slave address.
        require(((blocks - 1) << c.blockSelectShift) <= 0x07, c, "block-select bits beyond the low three");
        require(c.i2cAddress <= 0x7F, c, "I2C address is 7 bits");
        break;
    }
    case ChipKind::SpiEeprom:
        require(c.addressBytes >= 1 && c.addressBytes <= 3, c, "SPI EEPROMs have 1 to 3 address bytes");
        require(powerOfTwo(c.sizeBytes) && powerOfTwo(c.pageSize), c, "size and page must be powers of two");
        // A single address byte is allowed double reach, since the 25x040 carries A8 in its
        // opcode: 256 x 2 = 512 bytes.
        require(c.sizeBytes <= (std::uint32_t(1) << (8 * c.addressBytes)) * (c.addressBytes == 1 ? 2u : 1u), c,
                "size beyond what the address bytes reach");
        break;
    case ChipKind::SpiNorFlash:
        require(c.addressBytes == 3 || c.addressBytes == 4, c, "NOR flash has 3 or 4 address bytes");
        require(powerOfTwo(c.sizeBytes) && c.sizeBytes >= 64 * 1024, c,
                "size must be a power of two of 64 KiB or more");
        // A page of 1, as in the EWSR model, passes as 2 to the power 0.
        require(powerOfTwo(c.pageSize) && c.pageSize <= 4096, c, "page must be a power of two up to 4 KiB");
        break;
    case ChipKind::PageBufferedFlash:
        require(c.addressBytes == 3, c, "page-buffered flash has 3 address bytes");
        // Here the page need not be a power of two, so 264, 528 and 1056 are accepted. A PBF1M-264
        // has 135168 / 264 = 512 pages, which is 64 blocks of 8.
        require(c.pageSize >= 256 && c.pageSize <= 2048, c, "page size 256 to 2048 bytes");
        require((c.sizeBytes / c.pageSize) % 8 == 0, c, "page count must be whole blocks of 8");
        break;
    }
}

}  // namespace

std::unique_ptr<Chip> makeChip(const ChipConfig& config, std::shared_ptr<SimClock> clock) {
    // The configuration is completed and validated before anything is built, so an invalid one
    // throws without constructing a chip. A null clock is passed on and replaced by the standalone
    // clock in MemoryChip.
    const ChipConfig c = completed(config);
    validate(c);
    switch (c.kind) {
    case ChipKind::I2cEeprom: return std::make_unique<I2cEeprom>(c, std::move(clock));
    case ChipKind::SpiEeprom: return std::make_unique<SpiEeprom>(c, std::move(clock));
    case ChipKind::SpiNorFlash: return std::make_unique<NorFlash>(c, std::move(clock));
    case ChipKind::PageBufferedFlash: return std::make_unique<PageBufferedFlash>(c, std::move(clock));
    }
    // This is reached only for a kind value outside the enumerators, such as one cast from an
    // integer.
    throw std::invalid_argument("chip \"" + c.model + "\": unknown kind");
}

}  // namespace kestrane::sim
