#include <gtest/gtest.h>

#include <stdexcept>

#include "TestFiles.h"
#include "util/PagedBuffer.h"

using orvanta::kestrane::gui::util::_::_PagedBuffer;
using namespace orvanta::kestrane::gui::tests;

TEST(PagedBuffer, GapsReadThePatternByAbsolutePosition) {
    _PagedBuffer buffer({0xFF, 0x00}, 0);
    const unsigned char data[] = {1, 2, 3, 4};
    buffer.writeAt(2000, data, 4);
    EXPECT_EQ(buffer.size(), 2004u);
    for (unsigned p = 0; p < 2000; ++p) ASSERT_EQ(buffer.at(p), p % 2 ? 0x00 : 0xFF) << p;
    EXPECT_EQ(buffer.at(1024), 0xFF);
    EXPECT_EQ(buffer.at(1025), 0x00);
    EXPECT_EQ(buffer.at(2000), 1);
    EXPECT_EQ(buffer.at(2003), 4);
    EXPECT_EQ(buffer.allocatedPages(), 2);
}

TEST(PagedBuffer, PatternRunsAcrossPagesWithoutRestarting) {
    _PagedBuffer buffer({0xAA, 0xBB, 0xCC}, 0);
    buffer.resize(5000);
    EXPECT_EQ(buffer.at(1023), 0xAA);  // 1023 mod 3 = 0
    EXPECT_EQ(buffer.at(1024), 0xBB);
    EXPECT_EQ(buffer.at(4096), 0xBB);  // 4096 mod 3 = 1
    EXPECT_EQ(buffer.at(4999), 0xBB);  // 4999 mod 3 = 1
    // Only the low 8 bits of a pattern element count.
    _PagedBuffer wide({0x1234}, 0);
    wide.resize(1);
    EXPECT_EQ(wide.at(0), 0x34);
}

TEST(PagedBuffer, WriteEndingOnAPageBoundaryAllocatesTheNextPage) {
    _PagedBuffer buffer(0);
    const std::string bytes = testBytes(1024);
    buffer.writeAt(0, reinterpret_cast<const unsigned char*>(bytes.data()), 1024);
    EXPECT_EQ(buffer.allocatedPages(), 2);
    EXPECT_EQ(contentOf(buffer), bytes);
}

TEST(PagedBuffer, ZeroLengthWriteExtendsToItsPosition) {
    _PagedBuffer buffer({0x5A}, 0);
    const unsigned char none = 0;
    buffer.writeAt(5000, &none, 0);
    EXPECT_EQ(buffer.size(), 5000u);
    EXPECT_EQ(buffer.at(4999), 0x5A);
    buffer.writeAt(10, nullptr, 100);  // null source: nothing at all
    EXPECT_EQ(buffer.size(), 5000u);
}

TEST(PagedBuffer, CopyOutStopsAtTheEnd) {
    _PagedBuffer buffer(0);
    fillBuffer(buffer, testBytes(3000));
    char dst[10];
    EXPECT_EQ(buffer.copyOut(buffer.size() - 3, dst, 10), 3);
    EXPECT_EQ(buffer.copyOut(buffer.size(), dst, 10), 0);
    EXPECT_EQ(buffer.copyOut(0, nullptr, 10), 0);
    EXPECT_EQ(buffer.copyOut(0, dst, 0), 0);
    EXPECT_EQ(buffer.copyOut(0, dst, -5), 0);
    EXPECT_EQ(buffer.at(3000), 0);
}

TEST(PagedBuffer, ClearKeepsTheOldBytesOfAllocatedPages) {
    _PagedBuffer buffer({0xFF}, 0);
    fillBuffer(buffer, "0123456789abcdef");
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    buffer.setByte(10, 'X');
    EXPECT_EQ(contentOf(buffer), "0123456789X");
}

TEST(PagedBuffer, TableCapacityFollowsTheSizeHintAndDoubles) {
    _PagedBuffer plain(0);
    EXPECT_EQ(plain.tableCapacity(), 64);
    EXPECT_EQ(plain.allocatedPages(), 1);
    _PagedBuffer hinted(1048576);
    EXPECT_EQ(hinted.tableCapacity(), 1024);
    plain.ensurePage(64);
    EXPECT_EQ(plain.tableCapacity(), 128);
    EXPECT_EQ(plain.allocatedPages(), 65);
    plain.ensurePage(-3);
    EXPECT_EQ(plain.allocatedPages(), 65);
}

// A hint below one page would give an empty table; page 0 still needs an entry.
TEST(PagedBuffer, SizeHintBelowOnePageStillHoldsPageZeroAndGrows) {
    for (int hint : {1, 512, 1023}) {
        _PagedBuffer buffer({0x11}, hint);
        EXPECT_GE(buffer.tableCapacity(), 1) << hint;
        EXPECT_EQ(buffer.allocatedPages(), 1) << hint;
        fillBuffer(buffer, testBytes(10000));
        EXPECT_EQ(contentOf(buffer), testBytes(10000)) << hint;
    }
}

TEST(PagedBuffer, EmptyPatternFillsWithZero) {
    _PagedBuffer buffer(std::vector<int>{}, 0);
    buffer.resize(3000);
    EXPECT_EQ(buffer.at(2999), 0);
}

TEST(PagedBuffer, ByteOperationsAppendAssignAndResize) {
    _PagedBuffer buffer({0xEE}, 0);
    buffer.appendByte('a');
    buffer.append("bc", 2);
    buffer.append(nullptr, 5);
    EXPECT_EQ(contentOf(buffer), "abc");
    buffer.assign("xy", 2);
    EXPECT_EQ(contentOf(buffer), "xy");
    buffer.assign(nullptr, 2);
    EXPECT_EQ(contentOf(buffer), "xy");
    buffer.resize(4);
    EXPECT_EQ(contentOf(buffer), "xyc\xEE");
    buffer.resize(0);
    EXPECT_EQ(buffer.size(), 0u);
    // Spans of several pages land byte for byte, at any alignment.
    const std::string big = testBytes(5000, 7);
    buffer.writeAt(1000, reinterpret_cast<const unsigned char*>(big.data()), 5000);
    char out[5000];
    ASSERT_EQ(buffer.copyOut(1000, out, 5000), 5000);
    EXPECT_EQ(std::string(out, 5000), big);
}

// Positions are 32-bit; an end beyond 4 GiB must fail, not wrap around to a
// small position inside the allocated pages.
TEST(PagedBuffer, WriteEndingBeyondFourGibIsRefused) {
    _PagedBuffer buffer(0);
    const unsigned char data[32] = {};
    EXPECT_THROW(buffer.writeAt(0xFFFFFFF0u, data, 32), std::length_error);
    EXPECT_THROW(buffer.setByte(0xFFFFFFFFu, 1), std::length_error);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.allocatedPages(), 1);
}

// Every unwritten byte holds pattern[position mod n], whatever n is against the page size.
TEST(PagedBuffer, FillRuleHoldsForEveryPatternLength) {
    for (std::size_t n : {1, 2, 3, 7, 1023, 1024, 1025, 1500}) {
        std::vector<int> pattern(n);
        for (std::size_t i = 0; i < n; ++i) pattern[i] = int((i * 37 + (i >> 8)) & 0xFF) | 0x300;
        _PagedBuffer buffer(pattern, 0);
        buffer.resize(5000);
        for (unsigned p = 0; p < 5000; ++p) ASSERT_EQ(buffer.at(p), pattern[p % n] & 0xFF) << "n " << n << " at " << p;
    }
}

// The runs, laid end to end, are the content, whatever the slabs the pages
// came from; none reaches beyond the end.
TEST(PagedBuffer, RunsCoverTheContentExactly) {
    for (std::uint32_t size : {1u, 1024u, 1025u, 5u << 20}) {
        _PagedBuffer buffer({0x5A}, 0);
        const std::string bytes = testBytes(size, size);
        fillBuffer(buffer, bytes);
        std::string joined;
        std::uint32_t count = 0;
        int runs = 0;
        for (std::uint32_t offset = 0; const unsigned char* run = buffer.run(offset, count); offset += count) {
            ASSERT_GT(count, 0u);
            joined.append(reinterpret_cast<const char*>(run), count);
            ++runs;
        }
        EXPECT_TRUE(joined == bytes) << size;
        EXPECT_LT(runs, 20) << size;  // whole slabs at a time, not page by page
        EXPECT_EQ(buffer.run(size, count), nullptr);
        EXPECT_EQ(count, 0u);
    }
    _PagedBuffer buffer(0);
    fillBuffer(buffer, testBytes(3000));
    std::uint32_t count = 0;
    ASSERT_NE(buffer.run(2990, count), nullptr);
    EXPECT_EQ(count, 10u);
}

// A space filled only in part (a short read): what was not written reads as
// the pattern by absolute position, as if append() had done the writing.
TEST(PagedBuffer, AppendSpaceCommittedInPartKeepsThePatternBehind) {
    const std::vector<int> pattern = {0xAA, 0xBB, 0xCC};
    for (std::uint32_t written : {0u, 1u, 1500u, 4096u, 9999u}) {
        _PagedBuffer buffer(pattern, 0);
        fillBuffer(buffer, "head");
        std::uint32_t room = 0;
        unsigned char* space = buffer.appendSpace(10000, room);
        ASSERT_GE(room, written);
        const std::string bytes = testBytes(written, 7);
        std::copy(bytes.begin(), bytes.end(), space);
        buffer.appendCommit(written);
        EXPECT_EQ(buffer.size(), 4 + written);
        _PagedBuffer expected(pattern, 0);
        fillBuffer(expected, "head" + bytes);
        EXPECT_GE(buffer.allocatedPages(), expected.allocatedPages());
        buffer.resize(20000);
        expected.resize(20000);
        EXPECT_TRUE(contentOf(buffer) == contentOf(expected)) << written;
    }
}
