/*
 * Checks the Motorola S-record reader and writer of _DataFileSRecord with the same file helpers as
 * the Intel HEX tests. Reads go through loadText, mostly with a zero pad, and compare result codes
 * and bytes. The cases fix which records may end a file, how S5 and S6 count records are matched
 * against the data records before them, which fault wins, and that addresses past 100 MB throw and
 * leave the buffer empty. The write tests fix the S3, count and S7 records the writer produces,
 * the switch from S5 to S6 counts, and round trips.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "data/Exception.h"
#include "util/DataFileSRecord.h"
#include "util/OutputFile.h"

using orvanta::kestrane::gui::data::_::_Exception;
using namespace orvanta::kestrane::gui::util::_;
using namespace orvanta::kestrane::gui::tests;

namespace {

// Returns the last count lines of CR LF text with their line ends. The loop finds count + 1 line
// ends from the back and keeps what follows the earliest one. For A, B and C, each ended by CR LF,
// with count 2, it finds line ends at positions 7, 4 and 1 and returns from position 3, which is B
// and C. When rfind runs out of line ends, the whole text comes back.
std::string lastLines(const std::string& text, int count) {
    std::size_t pos = text.size();
    for (int i = 0; i <= count && pos != std::string::npos && pos > 0; ++i) pos = text.rfind("\r\n", pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 2);
}

}  // namespace

// S1060010010203E3 has byte count 06 (two address bytes, three data bytes, one checksum), address
// 0x0010, and checksum E3, the ones' complement of the sum 0x1C. The pad here is 0x00, so the gap
// reads as zeros.
TEST(SRecordRead, PlacesDataAtItsAddressAndFillsTheGap) {
    _DataFileSRecord file;
    const Loaded loaded = loadText(file, crlf({"S1060010010203E3", "S9030000FC"}), {0x00});
    EXPECT_EQ(loaded.result, DATA_FILE_OK);
    EXPECT_EQ(loaded.bytes, std::string(16, '\0') + bytesOf({1, 2, 3}));
}

// S2 and S3 records carry 24-bit and 32-bit addresses. The header record S0 is skipped, records
// may come in any order, and any of S7, S8 and S9 ends the file, so the line after it is never
// read.
TEST(SRecordRead, AcceptsEveryLineEndLowerCaseAndMixedAddressLengths) {
    const std::string expected = std::string(16, '\0') + bytesOf({1, 2, 3, 0xAA, 0xBB, 0xCC});
    const char* const texts[] = {
        "S00600004844521B\nS1060010010203E3\nS205000013AA3D\nS30700000014BBCC5D\nS9030000FC\n",
        "S00600004844521B\r\nS1060010010203E3\r\n\r\nS205000013AA3D\r\nS30700000014BBCC5D\r\nS9030000FC",
        "S1060010010203e3\n\n\nS205000013aa3d\nS30700000014bbcc5d\nS9030000fc\n",
        "S1060010010203E3S205000013AA3DS30700000014BBCC5DS9030000FC",
        "S30700000014BBCC5D\nS205000013AA3D\nS1060010010203E3\nS70500000000FA\nnot read\n",
        "S1060010010203E3\nS205000013AA3D\nS30700000014BBCC5D\nS804000000FB\n",
    };
    _DataFileSRecord file;
    for (const char* text : texts) {
        const Loaded loaded = loadText(file, text, {0x00});
        EXPECT_EQ(loaded.result, DATA_FILE_OK) << text;
        EXPECT_EQ(loaded.bytes, expected) << text;
    }
}

// Tools write no S7/S8/S9 without a start address but end with a count
// record: a matching one ends the data. Any other file without an end record
// may have been cut off at a line end, and must not load with the pad pattern
// in place of what is missing.
TEST(SRecordRead, EndOfFileWithoutEndRecord) {
    struct Case {
        const char* text;
        int result;
    } const cases[] = {
        {"S1060010010203E3\r\nS5030001FB\r\n", DATA_FILE_OK},
        {"S1060010010203E3\nS5030001FB", DATA_FILE_OK},  // no last line end
        {"S00600004844521B\nS1060010010203E3\nS5030001FB\n\n\n", DATA_FILE_OK},
        {"S1060010010203E3\nS604000001FA\n", DATA_FILE_OK},            // 24-bit count
        {"S5030000FC\nS1060010010203E3\nS5030001FB\n", DATA_FILE_OK},  // each count matches
        {"S1060010010203E3\nS5030002FA\nS1060010010203E3\nS5030002FA\n", DATA_FILE_COUNT_MISMATCH},
        {"S1060010010203E3\n", DATA_FILE_BAD_FORMAT},
        {"S1060010010203E3", DATA_FILE_BAD_FORMAT},
        {"S1060010010203E3\nS5030002FA\n", DATA_FILE_BAD_FORMAT},                    // count too high
        {"S1060010010203E3\nS1060010010203E3\nS5030001FB\n", DATA_FILE_BAD_FORMAT},  // count too low
        {"S1060010010203E3\nS5030001FB\nS1060010010203E3\n", DATA_FILE_BAD_FORMAT},  // data after the count
        {"S1060010010203E3\nS5030001FB\nS00600004844521B\n", DATA_FILE_BAD_FORMAT},
        {"S00600004844521B\n", DATA_FILE_BAD_FORMAT},
    };
    // A count record counts the data records since the start of the file. A final count that is
    // too high or too low gives bad format. An earlier mismatch followed by a matching final count
    // gives DATA_FILE_COUNT_MISMATCH and still loads the data.
    _DataFileSRecord file;
    for (const Case& c : cases) {
        const Loaded loaded = loadText(file, c.text, {0x00});
        EXPECT_EQ(loaded.result, c.result) << c.text;
        // Bytes are compared only for cases meant to load that did give their expected code; bad
        // format cases leave the buffer unchecked.
        if (c.result != DATA_FILE_BAD_FORMAT && c.result == loaded.result) {
            EXPECT_EQ(loaded.bytes, std::string(16, '\0') + bytesOf({1, 2, 3})) << c.text;
        }
    }
}

// With an end record present, a wrong count gives DATA_FILE_COUNT_MISMATCH, counting only the
// records before the S5, and a later bad checksum overrides it. Lower-case hex digits pass
// elsewhere, but a lower-case s, S4, a blank before or after a record, a short head or record, and
// an empty file are bad format.
TEST(SRecordRead, FaultsGiveTheirCodes) {
    struct Case {
        const char* text;
        int result;
    } const cases[] = {
        {"S00600004844521C\nS9030000FC\n", DATA_FILE_BAD_CHECKSUM},  // header checksum
        {"S1060010010203E3\nS5030002FA\nS9030000FC\n", DATA_FILE_COUNT_MISMATCH},
        {"S1060010010203E3\nS1060010010203E3\nS5030001FB\nS9030000FC\n", DATA_FILE_COUNT_MISMATCH},  // below
        {"S5030001FB\nS1060010010203E3\nS9030000FC\n", DATA_FILE_COUNT_MISMATCH},  // counts what came before
        {"S1060010010203E3\nS5030001FB\nS9030000FC\n", DATA_FILE_OK},
        {"S1060010010203E3\nS604000001FA\nS9030000FC\n", DATA_FILE_OK},  // 24-bit count
        {"S1060010010203E3\nS604000002F9\nS9030000FC\n", DATA_FILE_COUNT_MISMATCH},
        {"S1060010010203E3\nS5030002FA\nS1060010010203E4\nS9030000FC\n", DATA_FILE_BAD_CHECKSUM},
        {"S4030000FC\nS9030000FC\n", DATA_FILE_BAD_FORMAT},
        {"s1060010010203E3\nS9030000FC\n", DATA_FILE_BAD_FORMAT},
        {" S1060010010203E3\nS9030000FC\n", DATA_FILE_BAD_FORMAT},
        {"SX060010010203E3\nS9030000FC\n", DATA_FILE_BAD_FORMAT},
        {"S10200FD\nS9030000FC\n", DATA_FILE_BAD_FORMAT},          // too short for S1
        {"S1G60010010203E3\nS9030000FC\n", DATA_FILE_BAD_FORMAT},  // count not hex
        {"S10600100102X3E3\nS9030000FC\n", DATA_FILE_BAD_FORMAT},  // data not hex
        {"S1060010010203E3 \nS9030000FC\n", DATA_FILE_BAD_FORMAT},
        {"S1060010010203E4\nS9030000FC\n", DATA_FILE_BAD_CHECKSUM},
        {"S10600100102\n", DATA_FILE_BAD_FORMAT},  // short record
        {"S106001001020", DATA_FILE_BAD_FORMAT},
        {"S1060010010203E3\nS1", DATA_FILE_BAD_FORMAT},  // short head
        {"", DATA_FILE_BAD_FORMAT},
    };
    _DataFileSRecord file;
    for (const Case& c : cases) EXPECT_EQ(loadText(file, c.text).result, c.result) << c.text;
}

// S309063FFFFC01020304AC puts four bytes at 0x063FFFFC, ending at 0x06400000, which is 104857600,
// exactly the limit.
TEST(SRecordRead, LimitIsCheckedOnTheRecordEnd) {
    _DataFileSRecord file;
    const Loaded ok = loadText(file, "S309063FFFFC01020304AC\nS70500000000FA\n");
    EXPECT_EQ(ok.result, DATA_FILE_OK);
    EXPECT_EQ(ok.bytes.size(), 104857600u);
    EXPECT_EQ(ok.bytes.substr(104857596), bytesOf({1, 2, 3, 4}));

    // One byte further, and S3 records near the top of the 32-bit space,
    // whose end wraps to a small number in 32-bit arithmetic.
    const char* const texts[] = {
        "S30A063FFFFC0102030405A6\nS70500000000FA\n",
        "S315FFFFFFF0000102030405060708090A0B0C0D0E0F85\nS70500000000FA\n",
        "S315FFFFFFFA000102030405060708090A0B0C0D0E0F7B\nS70500000000FA\n",
    };
    // The texts end one byte past the limit, or at 0xFFFFFFF0 + 16 and 0xFFFFFFFA + 16, which wrap
    // to 0 and 0x0A in 32-bit arithmetic. ADD_FAILURE, unlike FAIL, keeps the loop going after a
    // missing exception.
    for (const char* text : texts) {
        TempDir dir;
        writeFile(dir.file("over.srec"), text);
        _PagedBuffer buffer({0xFF}, 0);
        try {
            file.read(dir.file("over.srec"), buffer);
            ADD_FAILURE() << "no exception: " << text;
        } catch (const _Exception& e) {
            EXPECT_EQ(e.message, "Data file contained an address which was outside the maximum allowable 100 MB.");
            EXPECT_EQ(e.code, 2);
        }
        // Nothing of a refused file is left in the buffer.
        EXPECT_EQ(buffer.size(), 0u);
    }
}

// Even an empty buffer gets a count record of 0 and an S7 end record with address 0. Data goes out
// in S3 records: in S30800000000010203F1 the count 08 covers four address bytes, three data bytes
// and the checksum.
TEST(SRecordWrite, ThreeBytesAndEmpty) {
    TempDir dir;
    _DataFileSRecord file;
    _PagedBuffer buffer(0);
    ASSERT_EQ(file.write(dir.file("empty.srec"), buffer), DATA_FILE_OK);
    EXPECT_EQ(readFile(dir.file("empty.srec")), crlf({"S5030000FC", "S70500000000FA"}));
    fillBuffer(buffer, bytesOf({1, 2, 3}));
    ASSERT_EQ(file.write(dir.file("three.srec"), buffer), DATA_FILE_OK);
    EXPECT_EQ(readFile(dir.file("three.srec")), crlf({"S30800000000010203F1", "S5030001FB", "S70500000000FA"}));
}

// With 32-byte records, 2097120 bytes make 65535 records, the largest S5 count, FFFF. One byte
// more needs a 65536th record and the S6 count 010000. The tail is checked with lastLines, and the
// file must also read back.
TEST(SRecordWrite, CountRecordIsS5UpTo65535RecordsAndS6Above) {
    TempDir dir;
    _DataFileSRecord file;
    struct Case {
        std::size_t size;
        const char* tail;
    } const cases[] = {
        {2097120, "S503FFFFFE\r\nS70500000000FA\r\n"},    // 65535 records
        {2097121, "S604010000FA\r\nS70500000000FA\r\n"},  // 65536 records
    };
    for (const Case& c : cases) {
        _PagedBuffer buffer(0);
        const std::string bytes = testBytes(c.size, 9);
        fillBuffer(buffer, bytes);
        ASSERT_EQ(file.write(dir.file("big.srec"), buffer), DATA_FILE_OK);
        const std::string text = readFile(dir.file("big.srec"));
        EXPECT_EQ(lastLines(text, 2), c.tail) << c.size;
        _PagedBuffer back(0);
        EXPECT_EQ(file.read(dir.file("big.srec"), back), DATA_FILE_OK) << c.size;
        EXPECT_EQ(contentOf(back), bytes) << c.size;
    }
}

// writeCountRecord picks S5 for 1 and S6 for 0xFFFFFF, and writes nothing for 0x1000000, which
// fits in neither; the end record follows directly.
TEST(SRecordWrite, CountRecordBeyond24BitsIsLeftOut) {
    TempDir dir;
    {
        _OutputFile out;
        ASSERT_TRUE(out.open(dir.file("counts.srec")));
        _DataFileSRecord::writeCountRecord(out, 1);
        _DataFileSRecord::writeCountRecord(out, 0xFFFFFF);
        _DataFileSRecord::writeCountRecord(out, 0x1000000);
        _DataFileSRecord::writeEndRecord(out);
        ASSERT_TRUE(out.finish());
    }
    EXPECT_EQ(readFile(dir.file("counts.srec")), crlf({"S5030001FB", "S604FFFFFFFE", "S70500000000FA"}));
}

TEST(SRecordWrite, RoundTripReproducesTheBuffer) {
    TempDir dir;
    _DataFileSRecord file;
    // The sizes fall under and over one record and across 64 KiB. The 0x55 pad of the read-back
    // buffer would show any missing byte.
    for (std::size_t n : {std::size_t(1), std::size_t(33), std::size_t(65537), std::size_t(300000)}) {
        _PagedBuffer buffer(0);
        const std::string bytes = testBytes(n, unsigned(n) + 1);
        fillBuffer(buffer, bytes);
        ASSERT_EQ(file.write(dir.file("rt.srec"), buffer), DATA_FILE_OK);
        _PagedBuffer back({0x55}, 0);
        EXPECT_EQ(file.read(dir.file("rt.srec"), back), DATA_FILE_OK) << n;
        EXPECT_EQ(contentOf(back), bytes) << n;
    }
}
