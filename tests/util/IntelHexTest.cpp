/*
 * Checks the Intel HEX reader and writer of _DataFileIntelHex through files in temporary folders.
 * loadText writes text to a file, reads it into a fresh _PagedBuffer padded with 0xFF, and returns
 * the result code together with the bytes. The write tests split the produced CR LF lines and read
 * them back. The read cases cover line ends, fault codes and which fault wins, segment and linear
 * base records, and the 100 MB address limit, including record ends that would wrap in 32-bit
 * arithmetic. The write cases fix the 32-byte record layout, the extended linear address record
 * after 64 KiB, the lone end record of an empty buffer, and round trips.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TestFiles.h"
#include "data/Exception.h"
#include "util/DataFileIntelHex.h"
#include "util/OutputFile.h"

using orvanta::kestrane::gui::data::_::_Exception;
using namespace orvanta::kestrane::gui::util::_;
using namespace orvanta::kestrane::gui::tests;

namespace {

// Compared word for word with the exception message, so any change of wording in the reader has to
// be made here as well.
const char* const OUT_OF_RANGE = "Data file contained an address which was outside the maximum allowable 100 MB.";

// Splits written output into lines and fails the test wherever a stretch of text is not closed by
// CR LF, so a bare LF or a missing last line end shows up. The loop stops at the first such
// stretch instead of reading on.
std::vector<std::string> splitCrlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

// The record :0400100001020304E2 holds 4 bytes at 0x0010 with type 00. Its checksum is 0x100 minus
// the byte sum 0x1E, that is 0xE2. Addresses 0 to 15 are never written and read as the default
// 0xFF pattern.
TEST(IntelHexRead, PlacesDataAtItsAddressAndFillsTheGap) {
    _DataFileIntelHex file;
    const Loaded loaded = loadText(file, crlf({":0400100001020304E2", ":00000001FF"}));
    EXPECT_EQ(loaded.result, DATA_FILE_OK);
    EXPECT_EQ(loaded.bytes, std::string(16, '\xFF') + bytesOf({1, 2, 3, 4}));
}

// The second record puts 0xAB at 0x0014, right after the first. The texts use LF, CR LF, stray
// blank lines with lower-case digits, no line ends at all, and junk after the end record that must
// never be read.
TEST(IntelHexRead, AcceptsEveryLineEndAndLowerCase) {
    const std::string expected = std::string(16, '\xFF') + bytesOf({1, 2, 3, 4, 0xAB});
    const char* const texts[] = {
        ":0400100001020304E2\n:01001400AB40\n:00000001FF\n",
        ":0400100001020304E2\r\n:01001400AB40\r\n:00000001FF\r\n",
        ":0400100001020304e2\n\n\r\n:01001400ab40\r\n\r\n\n:00000001ff",
        ":0400100001020304E2:01001400AB40:00000001FF",
        ":0400100001020304E2\n:01001400AB40\n:00000001FF\nwhatever follows the end record\x1A",
    };
    _DataFileIntelHex file;
    for (const char* text : texts) {
        const Loaded loaded = loadText(file, text);
        EXPECT_EQ(loaded.result, DATA_FILE_OK) << text;
        EXPECT_EQ(loaded.bytes, expected) << text;
    }
}

// A checksum error is reported before the unknown type 06 is rejected, and before a pending start
// address result. A start address record of any length gives DATA_FILE_START_ADDRESS_IGNORED, yet
// without an end record the file is still a bad format.
TEST(IntelHexRead, FaultsGiveTheirCodes) {
    struct Case {
        const char* text;
        int result;
    } const cases[] = {
        {":0400100001020304E2\n", DATA_FILE_BAD_FORMAT},                // no end record
        {"", DATA_FILE_BAD_FORMAT},                                     // empty file
        {" :0400100001020304E2\n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // blank before the colon
        {":0400100001020304E2 \n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // blank after a record
        {":0400100001020304E3\n:00000001FF\n", DATA_FILE_BAD_CHECKSUM},
        {":00000006FF\n:00000001FF\n", DATA_FILE_BAD_CHECKSUM},        // wrong checksum beats type 06
        {":00000006FA\n:00000001FF\n", DATA_FILE_BAD_FORMAT},          // type 06
        {":0400000400000000F8\n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // type 04 of length 4
        {":01000002FFFE\n:00000001FF\n", DATA_FILE_BAD_FORMAT},        // type 02 of length 1
        {":04001000010203\n", DATA_FILE_BAD_FORMAT},                   // short record
        {":0400100001020G04E2\n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // not a digit in the data
        {":0400100001020304EG\n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // not a digit in the checksum
        {":04001X0001020304E2\n:00000001FF\n", DATA_FILE_BAD_FORMAT},  // not a digit in the head
        {":0400000512345678E3\n:00000001FF\n", DATA_FILE_START_ADDRESS_IGNORED},
        {":0400000300001000E9\n:00000001FF\n", DATA_FILE_START_ADDRESS_IGNORED},
        {":00000005FB\n:00000001FF\n", DATA_FILE_START_ADDRESS_IGNORED},  // any length
        {":0400000512345678E3\n:0400100001020304E3\n:00000001FF\n", DATA_FILE_BAD_CHECKSUM},
        {":0400000512345678E3\n", DATA_FILE_BAD_FORMAT},  // start address, no end
    };
    _DataFileIntelHex file;
    // One reader object serves every case, so no state may carry over from one read to the next.
    for (const Case& c : cases) EXPECT_EQ(loadText(file, c.text).result, c.result) << c.text;
}

// The type 05 record only changes the result code: the data record is still placed, at offset 16
// after the pad.
TEST(IntelHexRead, StartAddressRecordStillLoadsAllData) {
    _DataFileIntelHex file;
    const Loaded loaded = loadText(file, crlf({":0400000512345678E3", ":0400100001020304E2", ":00000001FF"}));
    EXPECT_EQ(loaded.result, DATA_FILE_START_ADDRESS_IGNORED);
    EXPECT_EQ(loaded.bytes.substr(16), bytesOf({1, 2, 3, 4}));
}

TEST(IntelHexRead, BasesOfSegmentAndLinearRecords) {
    _DataFileIntelHex file;
    // Segment 0x1000 gives base 0x10000; a later linear record replaces it.
    const Loaded loaded = loadText(file, crlf({":020000021000EC", ":0100000011EE", ":020000040002F8", ":0100000022DD",
                                               ":020000021000EC", ":01FFFF0033CE", ":00000001FF"}));
    EXPECT_EQ(loaded.result, DATA_FILE_OK);
    // The highest byte written is at 0x20000, so the content holds 0x20001 bytes and everything
    // unwritten is pad.
    ASSERT_EQ(loaded.bytes.size(), 0x20001u);
    EXPECT_EQ(loaded.bytes[0x10000], '\x11');
    EXPECT_EQ(loaded.bytes[0x20000], '\x22');
    // The 16-bit address is added without wrapping inside the segment.
    EXPECT_EQ(loaded.bytes[0x1FFFF], '\x33');
}

TEST(IntelHexRead, LimitIsCheckedOnTheRecordEnd) {
    _DataFileIntelHex file;
    // Base 0x063F0000 + 0xFFFC + 4 bytes ends exactly at 104857600.
    const Loaded ok = loadText(file, crlf({":02000004063FB5", ":04FFFC0001020304F7", ":00000001FF"}));
    EXPECT_EQ(ok.result, DATA_FILE_OK);
    EXPECT_EQ(ok.bytes.size(), 104857600u);
    EXPECT_EQ(ok.bytes.substr(104857596), bytesOf({1, 2, 3, 4}));

    // The same records with a fifth byte end one past the limit. read must throw with code 2
    // instead of returning a result code, so the file is read directly rather than through
    // loadText.
    TempDir dir;
    writeFile(dir.file("over.hex"), crlf({":02000004063FB5", ":05FFFC000102030405F1", ":00000001FF"}));
    _PagedBuffer buffer({0xFF}, 0);
    try {
        file.read(dir.file("over.hex"), buffer);
        FAIL() << "no exception";
    } catch (const _Exception& e) {
        EXPECT_EQ(e.message, OUT_OF_RANGE);
        EXPECT_EQ(e.code, 2);
    }
}

// Records near the top of the 32-bit space: in 32-bit arithmetic their end
// would wrap to a small number and pass the limit.
TEST(IntelHexRead, RecordsNearFourGibAreCaughtByTheLimit) {
    // Each text sets base 0xFFFF0000. The third writes no bytes at all, so even an empty record
    // whose address lies beyond the limit must be refused.
    const char* const texts[] = {
        // linear FFFF, 32 bytes from FFF0: crosses 4 GiB, wraps to 0x10
        (":02000004FFFFFC\n:20FFF000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F01\n"
         ":00000001FF\n"),
        // linear FFFF, one byte at 0
        ":02000004FFFFFC\n:0100000011EE\n:00000001FF\n",
        // linear FFFF, empty record at FFFF
        ":02000004FFFFFC\n:00FFFF0002\n:00000001FF\n",
    };
    _DataFileIntelHex file;
    for (const char* text : texts) {
        TempDir dir;
        writeFile(dir.file("top.hex"), text);
        _PagedBuffer buffer({0xFF}, 0);
        EXPECT_THROW(file.read(dir.file("top.hex"), buffer), _Exception) << text;
        // The refused file leaves the fresh buffer at size 0.
        EXPECT_EQ(buffer.size(), 0u) << text;
    }
}

// 70000 bytes make 2048 records of 0x20 bytes for the first 64 KiB, then one extended linear
// address record for base 0x0001. The remaining 4464 bytes give 139 full records and one of 0x10
// bytes at offset 0x1160, then the end record: 2190 lines in all.
TEST(IntelHexWrite, RecordLayoutOfSeventyThousandBytes) {
    TempDir dir;
    _PagedBuffer buffer(0);
    const std::string bytes = testBytes(70000);
    fillBuffer(buffer, bytes);
    _DataFileIntelHex file;
    ASSERT_EQ(file.write(dir.file("out.hex"), buffer), DATA_FILE_OK);
    const std::vector<std::string> lines = splitCrlf(readFile(dir.file("out.hex")));
    ASSERT_EQ(lines.size(), 2048u + 1 + 139 + 1 + 1);
    // No base record comes before the first block, so the writer starts from base 0.
    EXPECT_EQ(lines[0].substr(0, 9), ":20000000");
    EXPECT_EQ(lines[2047].substr(0, 9), ":20FFE000");
    EXPECT_EQ(lines[2048], ":020000040001F9");
    EXPECT_EQ(lines[2049].substr(0, 9), ":20000000");
    EXPECT_EQ(lines[2188].substr(0, 9), ":10116000");
    EXPECT_EQ(lines[2189], ":00000001FF");
    _PagedBuffer back({0}, 0);
    EXPECT_EQ(file.read(dir.file("out.hex"), back), DATA_FILE_OK);
    EXPECT_EQ(contentOf(back), bytes);
}

TEST(IntelHexWrite, EmptyBufferGivesOnlyTheEndRecord) {
    TempDir dir;
    _PagedBuffer buffer(0);
    _DataFileIntelHex file;
    ASSERT_EQ(file.write(dir.file("out.hex"), buffer), DATA_FILE_OK);
    EXPECT_EQ(readFile(dir.file("out.hex")), ":00000001FF\r\n");
}

// writeDataRecord keeps only the low 16 bits of the address and writes no base record itself, so
// 0x12340010 becomes 0010; its checksum is 0x100 minus 0x19, which is 0xE7. The inner scope ends
// the _OutputFile before the file is read.
TEST(IntelHexWrite, RecordFormatting) {
    TempDir dir;
    {
        _OutputFile out;
        ASSERT_TRUE(out.open(dir.file("records.hex")));
        const unsigned char data[] = {1, 2, 3};
        _DataFileIntelHex::writeDataRecord(out, 3, 0x12340010, data);  // low 16 bits only
        _DataFileIntelHex::writeExtendedAddressRecord(out, 0x0001);
        _DataFileIntelHex::writeEndRecord(out);
        ASSERT_TRUE(out.finish());
    }
    EXPECT_EQ(readFile(dir.file("records.hex")), crlf({":03001000010203E7", ":020000040001F9", ":00000001FF"}));
}

TEST(IntelHexWrite, RoundTripReproducesTheBuffer) {
    TempDir dir;
    _DataFileIntelHex file;
    // The sizes sit below one record, at exactly one 64 KiB block, one byte past it, and across
    // several blocks. The 0x55 pad of the read-back buffer would show any byte the file left out.
    for (std::size_t n :
         {std::size_t(1), std::size_t(31), std::size_t(65536), std::size_t(65537), std::size_t(300000)}) {
        _PagedBuffer buffer(0);
        const std::string bytes = testBytes(n, unsigned(n));
        fillBuffer(buffer, bytes);
        ASSERT_EQ(file.write(dir.file("rt.hex"), buffer), DATA_FILE_OK);
        _PagedBuffer back({0x55}, 0);
        EXPECT_EQ(file.read(dir.file("rt.hex"), back), DATA_FILE_OK) << n;
        EXPECT_EQ(contentOf(back), bytes) << n;
    }
}
