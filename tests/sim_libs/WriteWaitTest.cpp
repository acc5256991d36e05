// The I2C write wait of a part, end to end on the stand-ins: the chip refuses
// its address until its write cycle is over, so a part that waits too little
// between pages fails at the page after the first, even without a verify,
// while the parts of our library program the same chip.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FlashBench.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

// The library's 24C256 at 400 kHz, the write cycle of its chip 3.5 ms.
const char* const BENCH = "scale 0\nadapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\n";

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The library's 24C256 with another write time (the program waits it less 2.5 ms).
std::string partWithWriteTime(const std::string& name, int writeTimeUs) {
    return R"(<?xml version="1.0"?>
<devices>
  <device>
    <deviceName>)" +
           name + R"(</deviceName>
    <manufacturerName>Test</manufacturerName>
    <deviceAlgorithm>I2C EEPROM</deviceAlgorithm>
    <baseDeviceAddress>0x50</baseDeviceAddress>
    <maxBitrate>400</maxBitrate>
    <capacity>32 * 1024</capacity>
    <addressWidth>2</addressWidth>
    <writeSize>64</writeSize>
    <writeTime>)" +
           std::to_string(writeTimeUs) + R"(</writeTime>
  </device>
</devices>
)";
}

TEST(I2cWriteWait, APartThatWaitsTooLittleFailsAndTheLibrarysPartsPass) {
    const struct {
        const char* part;
        int writeTimeUs;  // 0: the library's own part
        bool succeeds;
    } cases[] = {
        {"24C256", 0, true},
        // The next address goes two round trips (1 ms each) after the wait, which
        // the Velkin library sleeps in whole milliseconds.
        {"W-24C256-none", 2500, false},   // no wait at all
        {"W-24C256-short", 4000, false},  // 1 ms: 3 ms after the STOP, still in the cycle
        {"W-24C256-enough", 6000, true},  // 3 ms: 5 ms after it
    };
    FlashBench bench(BENCH);
    ASSERT_TRUE(bench.loadParts(fileText(KESTRANE_PARTS_SOURCE_DIR "/i2c-eeprom-24.xml")));
    const std::string image = patternImage(3 * 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        if (c.writeTimeUs != 0) ASSERT_TRUE(bench.loadParts(partWithWriteTime(c.part, c.writeTimeUs)));
        bench.velkin.fillChip(bench.id(0), 0, 0xFF);
        ASSERT_TRUE(bench.select(c.part, 400, {0}));
        bench.flash.setDataImage(image);
        bench.flash.program({0}, 0, false, false);
        const Lists lists = bench.waitFor({0});
        EXPECT_EQ(lastStatus(lists[0]), c.succeeds ? FLASH_STATUS_SUCCESS : FLASH_STATUS_FAILED);
        if (c.succeeds) {
            EXPECT_EQ(bench.chipDiffers(0, 0, image), "");
        } else {
            EXPECT_TRUE(bench.hasError(0, "NACK")) << ::testing::PrintToString(bench.errors());
            EXPECT_EQ(bench.chip(0, 0, 64), image.substr(0, 64)) << "the first page landed";
            EXPECT_EQ(bench.chip(0, 0, 128).substr(64), std::string(64, '\xFF')) << "the second was refused";
        }
    }
}

}  // namespace
