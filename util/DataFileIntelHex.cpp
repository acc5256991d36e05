/*
 * Reads and writes Intel HEX. write walks the buffer's page runs, emitting data records of up to
 * 32 bytes, an extended linear address record at each 64 KB boundary, and an end record. read
 * takes one record at a time, checks its digits and checksum, keeps the base from extended segment
 * or linear records and writes data at base plus address. Any error returns at once and leaves the
 * bytes written so far in the buffer.
 */
#include "util/DataFileIntelHex.h"

#include <algorithm>

#include "util/HexDigits.h"
#include "util/InputFile.h"
#include "util/OutputFile.h"

namespace orvanta::kestrane::gui::util::_ {

namespace {

constexpr unsigned RECORD_DATA = 32;

enum RecordType : int {
    DATA = 0x00,
    END_OF_FILE = 0x01,
    EXTENDED_SEGMENT_ADDRESS = 0x02,
    START_SEGMENT_ADDRESS = 0x03,
    EXTENDED_LINEAR_ADDRESS = 0x04,
    START_LINEAR_ADDRESS = 0x05,
};

}  // namespace

void _DataFileIntelHex::writeRecord(_OutputFile& out, unsigned length, std::uint32_t address, unsigned type,
                                    const unsigned char* data) {
    // The length is one byte of the record, and the line's size below is computed from the masked
    // value.
    length &= 0xFF;
    // ":" + length, address, type + data + checksum + CR LF
    char* const line = out.space(1 + 8 + 2 * length + 2 + 2);
    char* p = line;
    const unsigned high = (address >> 8) & 0xFF;
    const unsigned low = address & 0xFF;
    unsigned sum = length + high + low + type;
    *p++ = ':';
    p = hex::putByte(p, length);
    p = hex::putByte(p, high);
    p = hex::putByte(p, low);
    p = hex::putByte(p, type);
    if (length > 0) {
        sum += hex::sumOf(data, length);
        p = hex::putBytes(p, data, length);
    }
    // The checksum makes all bytes of the record sum to 0 mod 256: length 2, address 0, type 4 and
    // data 00 01 sum to 7, which gives F9 and the line :020000040001F9.
    p = hex::putByte(p, (0x100 - (sum & 0xFF)) & 0xFF);
    *p++ = '\r';
    *p++ = '\n';
    out.commit(static_cast<std::size_t>(p - line));
}

void _DataFileIntelHex::writeDataRecord(_OutputFile& out, unsigned length, std::uint32_t address,
                                        const unsigned char* data) {
    writeRecord(out, length, address, DATA, data);
}

void _DataFileIntelHex::writeExtendedAddressRecord(_OutputFile& out, std::uint32_t upper) {
    const unsigned char bytes[2] = {static_cast<unsigned char>((upper >> 8) & 0xFF),
                                    static_cast<unsigned char>(upper & 0xFF)};
    writeRecord(out, 2, 0, EXTENDED_LINEAR_ADDRESS, bytes);
}

void _DataFileIntelHex::writeEndRecord(_OutputFile& out) { writeRecord(out, 0, 0, END_OF_FILE, nullptr); }

int _DataFileIntelHex::write(const std::string& path, const _PagedBuffer& data) {
    _OutputFile out;
    if (!out.open(path)) return DATA_FILE_OPEN_FAILED;
    // Straight from the buffer's pages, a run of adjacent pages at a time. A
    // run starts on a page boundary and ends on one or at the end of the
    // content, so the 32-byte records fall inside runs as they fall on the
    // buffer.
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; const unsigned char* bytes = data.run(offset, count); offset += count) {
        for (std::uint32_t i = 0; i < count; i += RECORD_DATA) {
            const std::uint32_t address = offset + i;
            // Only a nonzero multiple of 64 KB starts a new upper part: at 0x10000 the record with
            // upper 1 goes first, then the data at low address 0.
            if (address != 0 && (address & 0xFFFF) == 0) writeExtendedAddressRecord(out, address >> 16);
            // Each record carries only the low 16 bits; the last record of a run takes what is
            // left, up to 32 bytes.
            writeRecord(out, std::min(RECORD_DATA, count - i), address & 0xFFFF, DATA, bytes + i);
        }
    }
    writeEndRecord(out);
    return out.finish() ? DATA_FILE_OK : DATA_FILE_OPEN_FAILED;
}

int _DataFileIntelHex::read(const std::string& path, _PagedBuffer& data) {
    _InputFile in;
    if (!in.open(path)) return DATA_FILE_OPEN_FAILED;
    // The input ends short of a record: a format error, unless reading failed.
    const auto shortInput = [&in] { return in.failed() ? DATA_FILE_OPEN_FAILED : DATA_FILE_BAD_FORMAT; };

    std::uint64_t base = 0;  // 64-bit: base + address + length never wraps
    bool startAddressSeen = false;
    unsigned char bytes[256];
    for (;;) {
        // A colon, then two hex digits each for length, address high, address low and type.
        const char* head = in.take(9);
        if (head == nullptr) return shortInput();
        if (head[0] != ':') return DATA_FILE_BAD_FORMAT;
        const int length = hex::pairValue(head + 1);
        const int addressHigh = hex::pairValue(head + 3);
        const int addressLow = hex::pairValue(head + 5);
        const int type = hex::pairValue(head + 7);
        // A negative value marks a bad pair, so ORing the four lets one test catch any of them.
        if ((length | addressHigh | addressLow | type) < 0) return DATA_FILE_BAD_FORMAT;

        // The data bytes as hex pairs, then the checksum pair; with a length of at most 255 the
        // bytes fit the 256-byte array.
        const char* body = in.take(2 * std::size_t(length) + 2);
        if (body == nullptr) return shortInput();
        int bad = 0;
        unsigned sum = unsigned(length + addressHigh + addressLow + type);
        for (int i = 0; i < length; ++i) {
            const int v = hex::pairValue(body + 2 * i);
            bad |= v;
            bytes[i] = static_cast<unsigned char>(v);
            sum += static_cast<unsigned char>(v);
        }
        const int checksum = hex::pairValue(body + 2 * length);
        if ((bad | checksum) < 0) return DATA_FILE_BAD_FORMAT;
        if (((sum + unsigned(checksum)) & 0xFF) != 0) return DATA_FILE_BAD_CHECKSUM;
        // Types above 5 are refused only after the checksum passed, so a corrupt line reports a
        // checksum error first.
        if (type > START_LINEAR_ADDRESS) return DATA_FILE_BAD_FORMAT;

        const std::uint32_t address = std::uint32_t(addressHigh << 8 | addressLow);
        switch (type) {
        case DATA: {
            const std::uint64_t start = base + address;
            // A record reaching past the limit raises instead of returning a code.
            if (start + std::uint64_t(length) > maximumSize) raiseOutOfRange();
            data.writeAt(static_cast<std::uint32_t>(start), bytes, std::uint32_t(length));
            break;
        }
        case END_OF_FILE: return startAddressSeen ? DATA_FILE_START_ADDRESS_IGNORED : DATA_FILE_OK;
        case EXTENDED_SEGMENT_ADDRESS:
            if (length != 2) return DATA_FILE_BAD_FORMAT;
            // The segment base is the value times 16, so 0x1000 gives 0x10000; the linear base
            // below is the value times 65536.
            base = std::uint64_t(bytes[0] << 8 | bytes[1]) << 4;
            break;
        case START_SEGMENT_ADDRESS:
        // Start addresses are only noted, for the result at the end record.
        case START_LINEAR_ADDRESS: startAddressSeen = true; break;
        case EXTENDED_LINEAR_ADDRESS:
            if (length != 2) return DATA_FILE_BAD_FORMAT;
            base = std::uint64_t(bytes[0] << 8 | bytes[1]) << 16;
            break;
        }

        // Line ends between records are skipped; any other character goes back through in.back()
        // so the next take(9) starts with it, and running out here means no end record.
        int c = in.next();
        while (c == '\r' || c == '\n') c = in.next();
        if (c < 0) return shortInput();  // no end record
        in.back();
    }
}

}  // namespace orvanta::kestrane::gui::util::_
