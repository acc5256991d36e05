// The user's texts of the main frame's commands. Every number is bounded
// before it is multiplied or stored: a long run of digits is a format error,
// never a wrapped value.

#include "ui/wx/frame/ShellCommandsParse.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "util/DataFileFactory.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// Gives 0 to 15 for a hex digit of either case, or -1; the caller compares the result against
// base, so an octal or decimal parse also rejects letters.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Only spaces are trimmed or skipped, and only between pairs. For example, "11 2233" gives 0x11,
// 0x22, 0x33; "1 22" is INVALID; "" or "   " is EMPTY. The bytes are cleared on every failure.
PadParse parsePadBytes(const std::string& text, std::vector<int>& bytes) {
    bytes.clear();
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return PadParse::EMPTY;
    const std::size_t end = text.find_last_not_of(' ') + 1;
    for (std::size_t at = first; at < end;) {
        const int high = hexValue(text[at]);
        // A lone digit at the end has no partner, so low becomes -1 and the whole text is INVALID.
        const int low = at + 1 < end ? hexValue(text[at + 1]) : -1;
        if (high < 0 || low < 0) {
            bytes.clear();
            return PadParse::INVALID;
        }
        bytes.push_back(high * 16 + low);
        at += 2;
        while (at < end && text[at] == ' ') ++at;
    }
    return PadParse::OK;
}

int dataFileTypeOf(const std::string& path, const std::set<std::string>& hexExtensions,
                   const std::set<std::string>& srecExtensions) {
    const std::string lower = lowerCase(path);
    const std::size_t point = lower.rfind('.');
    // The extension is taken after the last dot anywhere in the path. With no dot, the whole
    // lowercased path is compared with the sets.
    const std::string extension = point == std::string::npos ? lower : lower.substr(point + 1);
    if (hexExtensions.count(extension)) return DATA_FILE_TYPE_INTEL_HEX;
    if (srecExtensions.count(extension)) return DATA_FILE_TYPE_SRECORD;
    return DATA_FILE_TYPE_BINARY;
}

const char* dataFileFormatName(int type) {
    switch (type) {
    case DATA_FILE_TYPE_INTEL_HEX: return "Intel Hex";
    case DATA_FILE_TYPE_SRECORD: return "S-Record";
    default: return "Binary";
    }
}

// Returns -1 for empty text, a non-digit or a value above INT_MAX. "0" returns 0, which onFill
// rejects as less than 1.
long long parseFillCount(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    std::size_t end = text.size();
    while (end > at && isSpace(text[end - 1])) --end;
    if (at == end) return -1;
    long long value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return -1;
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so value stays below INT_MAX * 10 + 10 and never overflows a
        // long long.
        if (value > INT_MAX) return -1;
    }
    return value;
}

// Divides down with truncation and uses a larger unit only when room is strictly above it: 1048576
// gives "1024 KB" and 1048577 gives "1 MB".
std::string fillRoomText(long long room) {
    char text[40];
    if (room > 1048576)
        std::snprintf(text, sizeof text, "%lld MB", room / 1048576);
    else if (room > 1024)
        std::snprintf(text, sizeof text, "%lld KB", room / 1024);
    else
        std::snprintf(text, sizeof text, "%lld bytes", room);
    return text;
}

// The digits must come first, with no leading white space. An optional unit follows: none, k or
// khz for kHz, m or mhz for MHz, in any case. For example, "2 MHz" gives 2000. Empty text, or a
// bare "khz", succeeds with 0.
bool parseBitrate(const std::string& text, int& kHz) {
    const std::string lower = lowerCase(text);
    std::size_t at = 0;
    long long number = 0;
    for (; at < lower.size() && lower[at] >= '0' && lower[at] <= '9'; ++at) {
        number = number * 10 + (lower[at] - '0');
        if (number > INT_MAX) return false;
    }
    while (at < lower.size() && (lower[at] == ' ' || lower[at] == '\t' || lower[at] == '\n' || lower[at] == '\r')) ++at;
    const std::string unit = lower.substr(at);
    long long multiplier;
    if (unit.empty() || unit == "k" || unit == "khz")
        multiplier = 1;
    else if (unit == "m" || unit == "mhz")
        multiplier = 1000;
    else
        return false;
    // number is at most INT_MAX and multiplier at most 1000, so the product fits a long long
    // before this check.
    if (number * multiplier > INT_MAX) return false;
    kHz = static_cast<int>(number * multiplier);
    return true;
}

bool parseSlaveAddress(const std::string& text, int& address) {
    // strtoul's rules: leading white space and a sign, then the base from the
    // prefix. Done by hand so a huge value cannot wrap into the 7-bit range.
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    // Only a truly empty text gives address 0. White space alone finds no digit and is rejected at
    // the digits check.
    if (text.empty()) {
        address = 0;
        return true;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    // "0x" counts as a prefix only when a hex digit follows it, so "0x1F" gives 31. A bare "0x"
    // reads as octal 0 followed by 'x' and fails the end check. "017" gives 15 and "08" fails.
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        at + 2 < text.size() && hexValue(text[at + 2]) >= 0) {
        base = 16;
        at += 2;
    } else if (at < text.size() && text[at] == '0') {
        base = 8;
    }
    const std::size_t digits = at;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexValue(text[at]);
        if (digit < 0 || digit >= base) break;
        value = value * base + digit;
        // Stopping at the first value above 127 keeps value small, so a long run of digits cannot
        // wrap around into range.
        if (value > 127) return false;
    }
    // At least one digit must be read and the whole text consumed, so trailing spaces or letters
    // fail.
    if (at == digits || at != text.size()) return false;
    // A negative number converts to a huge unsigned value: not 7-bit, unless 0.
    if (negative && value != 0) return false;
    address = static_cast<int>(value);
    return true;
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
