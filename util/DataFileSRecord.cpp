/*
 * Reads and writes Motorola S-records between a file and a paged buffer. The writer walks the
 * buffer's contiguous runs, cuts them into data records of at most 32 bytes, then adds a count
 * record and an end record. Every record is formatted by putRecord straight into the output
 * buffer. The reader takes each record's four-character head, then a body whose length the head's
 * count pair sets. It checks the digits and the checksum, then acts on the kind that RECORD_TYPES
 * gives for the type digit: data records are written at their address, and count records are
 * compared with the number of data records read so far.
 */
#include "util/DataFileSRecord.h"

#include <algorithm>

#include "util/HexDigits.h"
#include "util/InputFile.h"
#include "util/OutputFile.h"

namespace orvanta::kestrane::gui::util::_ {

namespace {

constexpr unsigned RECORD_DATA = 32;

enum class Kind { header, data, count, end, invalid };

struct RecordType {
    Kind kind;
    int addressBytes;
};

// Indexed by the digit after 'S'; addressBytes is how many address bytes come before the data,
// which the reader subtracts from the count.
constexpr RecordType RECORD_TYPES[10] = {
    {Kind::header, 2},   // S0
    {Kind::data, 2},     // S1
    {Kind::data, 3},     // S2
    {Kind::data, 4},     // S3
    {Kind::invalid, 0},  // S4
    {Kind::count, 2},    // S5
    {Kind::count, 3},    // S6
    {Kind::end, 4},      // S7
    {Kind::end, 3},      // S8
    {Kind::end, 2},      // S9
};

// "S" + type, then count, address and data pairs, the checksum, CR LF.
void putRecord(_OutputFile& out, char type, unsigned addressBytes, std::uint32_t address, unsigned length,
               const unsigned char* data) {
    // The count covers address, data and checksum bytes. With 4 address bytes and 32 data bytes
    // the count is 37, and the line is 2 + 2 * 38 + 2 = 80 characters.
    const unsigned count = addressBytes + length + 1;
    char* const line = out.space(2 + 2 * (1 + addressBytes + length + 1) + 2);
    char* p = line;
    *p++ = 'S';
    *p++ = type;
    unsigned sum = count;
    p = hex::putByte(p, count);
    // Address bytes go out most significant first, with i running down from addressBytes - 1 to 0.
    for (unsigned i = addressBytes; i-- > 0;) {
        const unsigned byte = (address >> (8 * i)) & 0xFF;
        sum += byte;
        p = hex::putByte(p, byte);
    }
    if (length > 0) {
        sum += hex::sumOf(data, length);
        p = hex::putBytes(p, data, length);
    }
    // The ones' complement of the low byte of the sum, so that sum and checksum together end in
    // 0xFF, which is the test the reader applies.
    p = hex::putByte(p, ~sum & 0xFF);
    *p++ = '\r';
    *p++ = '\n';
    out.commit(static_cast<std::size_t>(p - line));
}

}  // namespace

void _DataFileSRecord::writeDataRecord(_OutputFile& out, unsigned length, std::uint32_t address,
                                       const unsigned char* data) {
    putRecord(out, '3', 4, address, length, data);
}

void _DataFileSRecord::writeCountRecord(_OutputFile& out, std::uint64_t count) {
    if (count <= 0xFFFF)
        putRecord(out, '5', 2, std::uint32_t(count), 0, nullptr);
    else if (count <= 0xFFFFFF)
        putRecord(out, '6', 3, std::uint32_t(count), 0, nullptr);
    // Beyond 24 bits no count record can hold the number; the count is optional.
}

void _DataFileSRecord::writeEndRecord(_OutputFile& out) { putRecord(out, '7', 4, 0, 0, nullptr); }

int _DataFileSRecord::write(const std::string& path, const _PagedBuffer& data) {
    _OutputFile out;
    if (!out.open(path)) return DATA_FILE_OPEN_FAILED;
    // Straight from the buffer's pages, as the Intel HEX writer does.
    std::uint64_t records = 0;
    std::uint32_t count = 0;
    // run gives the next stretch of adjacent bytes and sets count to its length; past the end it
    // gives null, which ends the loop.
    for (std::uint32_t offset = 0; const unsigned char* bytes = data.run(offset, count); offset += count) {
        for (std::uint32_t i = 0; i < count; i += RECORD_DATA) {
            // The last record of a run takes what is left: a run of 70 bytes gives records of 32,
            // 32 and 6 bytes.
            writeDataRecord(out, std::min(RECORD_DATA, count - i), offset + i, bytes + i);
            ++records;
        }
    }
    writeCountRecord(out, records);
    writeEndRecord(out);
    return out.finish() ? DATA_FILE_OK : DATA_FILE_OPEN_FAILED;
}

int _DataFileSRecord::read(const std::string& path, _PagedBuffer& data) {
    _InputFile in;
    if (!in.open(path)) return DATA_FILE_OPEN_FAILED;
    // Too little input means a read error when the file failed, and otherwise a file that ends in
    // the middle of a record.
    const auto shortInput = [&in] { return in.failed() ? DATA_FILE_OPEN_FAILED : DATA_FILE_BAD_FORMAT; };

    std::uint64_t dataRecords = 0;
    bool countMismatch = false;
    // Whether the last record read is a count record that matches.
    bool endsWithMatchingCount = false;
    // Large enough for any record: the count is one digit pair, so at most 255, and the data is
    // shorter still.
    unsigned char bytes[256];
    for (;;) {
        const char* head = in.take(4);
        if (head == nullptr) return shortInput();
        // The range check also keeps the index into RECORD_TYPES within its ten entries.
        if (head[0] != 'S' || head[1] < '0' || head[1] > '9') return DATA_FILE_BAD_FORMAT;
        const RecordType type = RECORD_TYPES[head[1] - '0'];
        if (type.kind == Kind::invalid) return DATA_FILE_BAD_FORMAT;
        const int count = hex::pairValue(head + 2);
        if (count < 0) return DATA_FILE_BAD_FORMAT;

        const char* body = in.take(2 * std::size_t(count));
        if (body == nullptr) return shortInput();
        // The count must at least cover the address and the checksum; an S3 record with count 4 is
        // refused.
        if (count < type.addressBytes + 1) return DATA_FILE_BAD_FORMAT;

        // Any negative pair value sets the sign bit of bad, so a single test after both loops
        // catches a non-digit anywhere in the record.
        int bad = 0;
        unsigned sum = unsigned(count);
        std::uint32_t address = 0;
        for (int i = 0; i < type.addressBytes; ++i) {
            const int v = hex::pairValue(body + 2 * i);
            bad |= v;
            address = address << 8 | static_cast<unsigned char>(v);
            sum += static_cast<unsigned char>(v);
        }
        const int length = count - type.addressBytes - 1;
        const char* digits = body + 2 * type.addressBytes;
        for (int i = 0; i < length; ++i) {
            const int v = hex::pairValue(digits + 2 * i);
            bad |= v;
            bytes[i] = static_cast<unsigned char>(v);
            sum += static_cast<unsigned char>(v);
        }
        const int checksum = hex::pairValue(digits + 2 * length);
        if ((bad | checksum) < 0) return DATA_FILE_BAD_FORMAT;
        if (((sum + unsigned(checksum)) & 0xFF) != 0xFF) return DATA_FILE_BAD_CHECKSUM;

        // Cleared for every record, so that only a matching count that is the last record read
        // lets the file end without an end record.
        endsWithMatchingCount = false;
        switch (type.kind) {
        case Kind::data:
            // The sum is taken in 64 bits, so an address near 4 GiB cannot wrap and slip past the
            // size check.
            if (std::uint64_t(address) + std::uint64_t(length) > maximumSize) raiseOutOfRange();
            data.writeAt(address, bytes, std::uint32_t(length));
            ++dataRecords;
            break;
        case Kind::count:
            // In a count record the address field holds the number of data records.
            if (address != dataRecords) countMismatch = true;
            endsWithMatchingCount = address == dataRecords;
            break;
        case Kind::end: return countMismatch ? DATA_FILE_COUNT_MISMATCH : DATA_FILE_OK;
        case Kind::header:
        case Kind::invalid: break;
        }

        // Any run of CR and LF between records is skipped; the first other byte is stepped back
        // over, so the next take starts the next record with it.
        int c = in.next();
        while (c == '\r' || c == '\n') c = in.next();
        if (c < 0) {
            if (in.failed()) return DATA_FILE_OPEN_FAILED;
            // Tools write no end record without a start address, but a count
            // record: one that matches vouches for the data. Anything else may
            // be a file cut off at a line end, and loading it would program the
            // pad pattern in place of the missing data.
            if (!endsWithMatchingCount) return DATA_FILE_BAD_FORMAT;
            return countMismatch ? DATA_FILE_COUNT_MISMATCH : DATA_FILE_OK;
        }
        in.back();
    }
}

}  // namespace orvanta::kestrane::gui::util::_
