#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// Table-driven hexadecimal conversion shared by the Intel HEX and S-record
// readers and writers: one look-up per character instead of branches.
namespace orvanta::kestrane::gui::util::_::hex {

// Value of an ASCII hexadecimal digit (0-9, A-F, a-f), -1 for anything else.
inline constexpr std::array<std::int8_t, 256> DIGIT_VALUES = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = (c >= '0' && c <= '9')   ? std::int8_t(c - '0')
               : (c >= 'A' && c <= 'F') ? std::int8_t(c - 'A' + 10)
               : (c >= 'a' && c <= 'f') ? std::int8_t(c - 'a' + 10)
                                        : std::int8_t(-1);
    }
    return t;
}();

// The byte of a digit pair, or a negative value when either is not a digit.
inline int pairValue(const char* p) {
    const int hi = DIGIT_VALUES[static_cast<unsigned char>(p[0])];
    const int lo = DIGIT_VALUES[static_cast<unsigned char>(p[1])];
    return (hi | lo) < 0 ? -1 : (hi << 4) | lo;
}

// Upper-case digit pairs of every byte value: entry 2b and 2b+1 for byte b.
inline constexpr std::array<char, 512> BYTE_PAIRS = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) {
        t[2 * b] = digits[b >> 4];
        t[2 * b + 1] = digits[b & 15];
    }
    return t;
}();

// Writes the two upper-case digits of a byte and returns the position behind them.
inline char* putByte(char* p, unsigned byte) {
    const char* pair = &BYTE_PAIRS[2 * (byte & 0xFF)];
    p[0] = pair[0];
    p[1] = pair[1];
    return p + 2;
}

// Writes the digit pairs of n bytes and returns the position behind them.
// Four bytes at a time in one 64-bit word: each nibble is spread into a byte
// of its own, in the order the digits are written, and turned into its ASCII
// digit with arithmetic that no byte can carry out of (values stay below 0x50).
inline char* putBytes(char* p, const unsigned char* data, unsigned n) {
    unsigned i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 4 <= n; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, data + i, 4);
        std::uint64_t t = word;
        t = (t | t << 16) & 0x0000FFFF0000FFFFull;
        t = (t | t << 8) & 0x00FF00FF00FF00FFull;  // byte 2k holds data byte k
        const std::uint64_t nibbles = (t >> 4 & 0x000F000F000F000Full) | (t & 0x000F000F000F000Full) << 8;
        const std::uint64_t letters = (nibbles + 0x0606060606060606ull) >> 4 & 0x0101010101010101ull;
        const std::uint64_t digits = nibbles + 0x3030303030303030ull + letters * 7;
        std::memcpy(p, &digits, 8);
        p += 8;
    }
#endif
    for (; i < n; ++i) p = putByte(p, data[i]);
    return p;
}

// The sum of n bytes, for the checksums.
inline unsigned sumOf(const unsigned char* data, unsigned n) {
    unsigned sum = 0;
    for (unsigned i = 0; i < n; ++i) sum += data[i];
    return sum;
}

}  // namespace orvanta::kestrane::gui::util::_::hex
