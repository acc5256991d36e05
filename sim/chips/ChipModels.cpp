// The named chip models a bench file or a test can ask for (list in Chip.h).
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "sim/chips/Chip.h"

namespace kestrane::sim {

namespace {

constexpr std::uint32_t KiB = 1024;

// Entries use base address 0x50; only the 1025 style passes a block shift or in-block rollover.
// The block count is not stored here but derived when the chip is made, e.g. a 24C04 spans 512 B
// with 1 address byte reaching 256, giving 2 blocks.
ChipConfig i2c(const char* model, std::uint32_t size, std::uint32_t page, int addressBytes, std::uint8_t blockShift = 0,
               bool rollInBlock = false) {
    ChipConfig c;
    c.kind = ChipKind::I2cEeprom;
    c.model = model;
    c.sizeBytes = size;
    c.pageSize = page;
    c.addressBytes = addressBytes;
    c.i2cAddress = 0x50;
    c.blockSelectShift = blockShift;
    c.rollOverInBlock = rollInBlock;
    return c;
}

ChipConfig spiEeprom(const char* model, std::uint32_t size, std::uint32_t page, int addressBytes) {
    ChipConfig c;
    c.kind = ChipKind::SpiEeprom;
    c.model = model;
    c.sizeBytes = size;
    c.pageSize = page;
    c.addressBytes = addressBytes;
    return c;
}

// 1 Mbit is 128 KiB, so NOR16M gives 16 x 131072 = 2 MiB. An mbit of 0 stands for the 512 Kbit
// part, which becomes 64 KiB.
ChipConfig nor(const char* model, std::uint32_t mbit, std::uint32_t jedec, int addressBytes = 3) {
    ChipConfig c;
    c.kind = ChipKind::SpiNorFlash;
    c.model = model;
    c.sizeBytes = mbit == 0 ? 64 * KiB : mbit * 128 * KiB;
    c.pageSize = 256;
    c.addressBytes = addressBytes;
    c.jedecId = jedec;
    return c;
}

// The size is pages times page, so the factory-size entries are larger than their binary twins:
// PBF1M-264 holds 512 x 264 = 135168 bytes against 131072.
ChipConfig pbf(const char* model, std::uint32_t pages, std::uint32_t page, std::uint32_t jedec) {
    ChipConfig c;
    c.kind = ChipKind::PageBufferedFlash;
    c.model = model;
    c.sizeBytes = pages * page;
    c.pageSize = page;
    c.addressBytes = 3;
    c.jedecId = jedec;
    return c;
}

// Built once, on the first call, through a function-local static whose initialisation C++11 makes
// thread-safe. chipModelNames lists the names in this order.
const std::vector<ChipConfig>& models() {
    static const std::vector<ChipConfig> table = [] {
        std::vector<ChipConfig> t = {
            i2c("24C01", 128, 8, 1),
            i2c("24C02", 256, 8, 1),
            i2c("24C04", 512, 16, 1),
            i2c("24C08", 1 * KiB, 16, 1),
            i2c("24C16", 2 * KiB, 16, 1),
            i2c("24C32", 4 * KiB, 32, 2),
            i2c("24C64", 8 * KiB, 32, 2),
            i2c("24C128", 16 * KiB, 64, 2),
            i2c("24C256", 32 * KiB, 64, 2),
            i2c("24C512", 64 * KiB, 128, 2),
            i2c("24C1024", 128 * KiB, 256, 2),
            i2c("24C1025", 128 * KiB, 128, 2, 2, true),
            i2c("24M02", 256 * KiB, 256, 2),
            spiEeprom("25x010", 128, 16, 1),
            spiEeprom("25x020", 256, 16, 1),
            spiEeprom("25x040", 512, 16, 1),
            spiEeprom("25x080", 1 * KiB, 16, 2),
            spiEeprom("25x160", 2 * KiB, 16, 2),
            spiEeprom("25x320", 4 * KiB, 32, 2),
            spiEeprom("25x640", 8 * KiB, 32, 2),
            spiEeprom("25x128", 16 * KiB, 64, 2),
            spiEeprom("25x256", 32 * KiB, 64, 2),
            spiEeprom("25x512", 64 * KiB, 128, 2),
            spiEeprom("25x1024", 128 * KiB, 256, 3),
            nor("NOR512K", 0, 0xEF3010),
            nor("NOR1M", 1, 0xEF3011),
            nor("NOR2M", 2, 0xEF4012),
            nor("NOR4M", 4, 0xEF4013),
            nor("NOR8M", 8, 0xEF4014),
            nor("NOR16M", 16, 0xEF4015),
            nor("NOR32M", 32, 0xEF4016),
            nor("NOR64M", 64, 0xEF4017),
            nor("NOR128M", 128, 0xEF4018),
            nor("NOR256M", 256, 0xEF4019, 4),
            nor("NOR256M-3B", 256, 0xEF4019, 3),
            nor("NOR16M-EWSR", 16, 0xBF2541),
            pbf("PBF1M", 512, 256, 0x1F2200),
            pbf("PBF2M", 1024, 256, 0x1F2300),
            pbf("PBF4M", 2048, 256, 0x1F2400),
            pbf("PBF8M", 4096, 256, 0x1F2500),
            pbf("PBF16M", 4096, 512, 0x1F2600),
            pbf("PBF32M", 8192, 512, 0x1F2701),
            pbf("PBF64M", 8192, 1024, 0x1F2800),
            pbf("PBF1M-264", 512, 264, 0x1F2200),
            pbf("PBF2M-264", 1024, 264, 0x1F2300),
            pbf("PBF4M-264", 2048, 264, 0x1F2400),
            pbf("PBF8M-264", 4096, 264, 0x1F2500),
            pbf("PBF16M-528", 4096, 528, 0x1F2600),
            pbf("PBF32M-528", 8192, 528, 0x1F2701),
            pbf("PBF64M-1056", 8192, 1056, 0x1F2800),
        };
        // This post-pass sets the fields the helper builders take no parameter for; only the EWSR
        // entry is changed.
        for (ChipConfig& c : t) {
            if (c.model == "NOR16M-EWSR") {
                c.ewsrVariant = true;
                c.initialStatus = 0x1C;  // this family powers up with its blocks protected
                // A page of 1 still passes the power-of-two check in validate, since 1 is 2 to the
                // power 0.
                c.pageSize = 1;          // byte program
                c.programTimeUs = 7;
                c.sectorEraseTimeUs = 18000;
                c.blockEraseTimeUs = 18000;
                c.chipEraseTimeUs = 35000;
            }
        }
        return t;
    }();
    return table;
}

std::string upper(const std::string& text) {
    std::string u = text;
    // toupper is given an unsigned char because passing a negative char value to it is undefined.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return u;
}

// 24LCnnn / 24AAnnn name the same 24Cnnn, 25LCnnn / 25AAnnn the same 25xnnn.
std::string canonical(const std::string& model) {
    // The result is uppercase, so table names such as "25x640" must be uppercased before
    // comparison, which findChipConfig does. For example, "25lc640" becomes "25LC640" and then
    // "25X640". rfind(prefix, 0) == 0 tests for a prefix.
    std::string u = upper(model);
    for (const char* prefix : {"24LC", "24AA"})
        if (u.rfind(prefix, 0) == 0) return "24C" + u.substr(4);
    for (const char* prefix : {"25LC", "25AA"})
        if (u.rfind(prefix, 0) == 0) return "25X" + u.substr(4);
    if (u == "24CM01") return "24C1024";
    if (u == "24CM02") return "24M02";
    return u;
}

}  // namespace

// This is a linear search for the first entry whose uppercased name equals the canonical form; on
// failure out is left untouched.
bool findChipConfig(const std::string& model, ChipConfig& out) {
    const std::string wanted = canonical(model);
    for (const ChipConfig& c : models()) {
        if (upper(c.model) == wanted) {
            out = c;
            return true;
        }
    }
    return false;
}

ChipConfig chipConfigFor(const std::string& model) {
    ChipConfig c;
    // The message quotes the name exactly as given, not its canonical form.
    if (!findChipConfig(model, c)) throw std::invalid_argument("unknown chip model \"" + model + "\"");
    return c;
}

std::vector<std::string> chipModelNames() {
    std::vector<std::string> names;
    // Only the table's own spellings are listed, not the 24LC/24AA/25LC/25AA or CM aliases that
    // lookup also accepts.
    for (const ChipConfig& c : models()) names.push_back(c.model);
    return names;
}

}  // namespace kestrane::sim
