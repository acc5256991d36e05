// The bit-rate and slave-address texts the user types, as tables.

#include <string>

#include <gtest/gtest.h>

#include "ui/wx/frame/ShellCommandsParse.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;

// Marks a text that must be refused. No accepted text in these tables yields -1.
constexpr int BAD = -1;

TEST(BitrateParse, ExamplesUnitsAndOverflow) {
    // Units k/kHz and m/MHz are taken in any case, after one space or tab or none. A lone number
    // is kHz, and an empty text or a bare "k" gives 0. Leading or trailing spaces, decimals,
    // commas, "Hz" and signs are refused. "2147484m" is 2147484000 kHz, above the int maximum of
    // 2147483647, so it is refused.
    const std::pair<const char*, int> cases[] = {
        {"400", 400},
        {"400k", 400},
        {"400 k", 400},
        {"400 kHz", 400},
        {"400KHZ", 400},
        {"1m", 1000},
        {"1 MHz", 1000},
        {"20m", 20000},
        {"", 0},
        {"k", 0},
        {"5000", 5000},
        {"2000k", 2000},
        {"100 MHz", 100000},
        {"400\tkhz", 400},
        {"2147483647", 2147483647},
        {" 400", BAD},
        {"1.5m", BAD},
        {"1,000", BAD},
        {"400 kHz ", BAD},
        {"400 Hz", BAD},
        {"-400", BAD},
        {"400 km", BAD},
        // Too large for an int: a format error, never a wrapped value.
        {"2147483648", BAD},
        {"2147484m", BAD},
        {"99999999999999999999", BAD},
        {"99999999999999999999m", BAD},
    };
    for (const auto& [text, expected] : cases) {
        // The preset must survive every refusal, which shows a failing parse leaves the output
        // untouched.
        int kHz = 12345;
        const bool ok = w::parseBitrate(text, kHz);
        EXPECT_EQ(ok, expected != BAD) << '"' << text << '"';
        if (ok)
            EXPECT_EQ(kHz, expected) << '"' << text << '"';
        else
            EXPECT_EQ(kHz, 12345) << '"' << text << '"';
    }
}

TEST(SlaveAddressParse, AutomaticBaseSevenBits) {
    // "0x" means hex, a leading 0 means octal and anything else is decimal. Leading spaces and "+"
    // are allowed, but trailing spaces are not. "089" is a bad octal number, and anything above
    // 127 is refused, including values past the int range.
    const std::pair<const char*, int> cases[] = {
        {"0x50", 0x50},
        {"80", 80},
        {"0120", 80},
        {"0X7f", 127},
        {"127", 127},
        {"", 0},
        {"0", 0},
        {" 0x50", 0x50},
        {"+80", 80},
        {"0x80", BAD},
        {"128", BAD},
        {"0x5g", BAD},
        {"80 ", BAD},
        {"   ", BAD},
        {"-1", BAD},
        {"089", BAD},
        {"0x", BAD},
        {"x50", BAD},
        {"99999999999999999999", BAD},
        {"0x100000050", BAD},
    };
    for (const auto& [text, expected] : cases) {
        // Only a successful parse is checked for its value, so the preset is never compared.
        int address = -7;
        const bool ok = w::parseSlaveAddress(text, address);
        EXPECT_EQ(ok, expected != BAD) << '"' << text << '"';
        if (ok) {
            EXPECT_EQ(address, expected) << '"' << text << '"';
        }
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
