#pragma once

#include <array>
#include <cstdint>

// Table-driven hexadecimal conversion shared by the Intel HEX and S-record
// readers and writers: one look-up per character instead of branches.
namespace orvanta::kestrane::gui::util::_::hex {

// Value of an ASCII hexadecimal digit (0-9, A-F, a-f), -1 for anything else.
inline constexpr std::array<std::int8_t, 256> DIGIT_VALUES = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = (c >= '0' && c <= '9') ? std::int8_t(c - '0')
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

}  // namespace orvanta::kestrane::gui::util::_::hex
