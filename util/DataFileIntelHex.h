#pragma once

#include <cstdint>

#include "util/DataFile.h"

namespace orvanta::kestrane::gui::util::_ {

class _OutputFile;

// Intel HEX. The writer puts the buffer out as 32-byte data records from
// address 0, with an extended linear address record at every 64 KiB after the
// first, and the end record; lines end with CR LF. The reader takes record
// types 00 to 05, CR LF or LF line ends and blank lines between records, and
// places each data record at base + address, computed without wrap-around.
class _DataFileIntelHex : public _DataFile {
public:
    int read(const std::string& path, _PagedBuffer& data) override;
    int write(const std::string& path, const _PagedBuffer& data) override;

    // One record line; the address is put out as its low 16 bits.
    static void writeRecord(_OutputFile& out, unsigned length, std::uint32_t address, unsigned type,
                            const unsigned char* data);
    static void writeDataRecord(_OutputFile& out, unsigned length, std::uint32_t address, const unsigned char* data);
    // Type 04 with the two bytes of a 16-bit upper address, most significant first.
    static void writeExtendedAddressRecord(_OutputFile& out, std::uint32_t upper);
    static void writeEndRecord(_OutputFile& out);
};

}  // namespace orvanta::kestrane::gui::util::_
