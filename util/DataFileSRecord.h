#pragma once

#include <cstdint>

#include "util/DataFile.h"

namespace orvanta::kestrane::gui::util::_ {

class _OutputFile;

// Motorola S-record. The writer puts the buffer out as 32-byte S3 records
// from address 0, one count record and an S7 end record; lines end with CR LF.
// The count record is S5 up to 65535 data records and S6 (24-bit) above,
// since S5 cannot hold more. The reader takes S0 headers, S1/S2/S3 data,
// S5/S6 counts and S7/S8/S9 ends. A file that ends without an end record
// loads only when its last record is a count that matches the data records,
// as tools write it when they have no start address; else it is taken for a
// file cut short (DATA_FILE_BAD_FORMAT).
class _DataFileSRecord : public _DataFile {
public:
    int read(const std::string& path, _PagedBuffer& data) override;
    int write(const std::string& path, const _PagedBuffer& data) override;

    // One S3 line with a 32-bit address.
    static void writeDataRecord(_OutputFile& out, unsigned length, std::uint32_t address, const unsigned char* data);
    // S5 for up to 0xFFFF records, S6 up to 0xFFFFFF, none beyond.
    static void writeCountRecord(_OutputFile& out, std::uint64_t count);
    static void writeEndRecord(_OutputFile& out);
};

}  // namespace orvanta::kestrane::gui::util::_
