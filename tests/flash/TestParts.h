/*
 * Holds the part definitions the tests load, as one XML text. A default block gives values shared
 * by the devices. Each device entry lists its name, algorithm, capacity, address width, write size
 * and timings, plus the instructions and bit masks it uses. The capacities and erase sizes match
 * the geometry the range tests assume for the parts they select, such as 32 * 1024 bytes for
 * T-24C256 and 4096-byte sectors for T-NOR16M.
 */
#pragma once

// Part files of the tests' own, matching the simulated chips.

namespace orvanta::kestrane::gui::tests {

// As a raw string, the backslash escapes in the expected device IDs stay as text for the part
// loader to read, and capacities are written as products such as 2048 * 264. T-24C256 overrides
// the default maxBitrate with 400, the rate its range test selects. T-PBF4M-264 pairs a 264-byte
// write size with separate write-buffer and write instructions and no write enable, the same
// layout the write-buffer unit tests set up by hand.
inline const char* const TEST_PARTS = R"(<?xml version="1.0"?>
<devices>
  <default>
    <manufacturerName>Test</manufacturerName>
    <maxBitrate>8000</maxBitrate>
  </default>
  <device>
    <deviceName>T-NOR16M</deviceName>
    <deviceAlgorithm>SPI Flash</deviceAlgorithm>
    <capacity>2 * 1024 * 1024</capacity>
    <addressWidth>3</addressWidth>
    <writeSize>256</writeSize>
    <eraseSize>4096</eraseSize>
    <writeTime>3000</writeTime>
    <eraseTime>400000</eraseTime>
    <eraseAllTime>25000000</eraseAllTime>
    <writeStatusRegisterTime>15000</writeStatusRegisterTime>
    <hasEraseAll>true</hasEraseAll>
    <eraseInstruction>0x20</eraseInstruction>
    <eraseAllInstruction>0xC7</eraseAllInstruction>
    <readDeviceIdInstruction>0x9F</readDeviceIdInstruction>
    <expectedDeviceId>\xEF\x40\x15</expectedDeviceId>
    <blockProtectBits>0x9C</blockProtectBits>
  </device>
  <device>
    <deviceName>T-NOR512K</deviceName>
    <deviceAlgorithm>SPI Flash</deviceAlgorithm>
    <capacity>64 * 1024</capacity>
    <addressWidth>3</addressWidth>
    <writeSize>256</writeSize>
    <eraseSize>4096</eraseSize>
    <writeTime>5000</writeTime>
    <eraseTime>400000</eraseTime>
    <eraseAllTime>4000000</eraseAllTime>
    <writeStatusRegisterTime>15000</writeStatusRegisterTime>
    <hasEraseAll>true</hasEraseAll>
    <eraseInstruction>0x20</eraseInstruction>
    <eraseAllInstruction>0xC7</eraseAllInstruction>
    <readDeviceIdInstruction>0x9F</readDeviceIdInstruction>
    <expectedDeviceId>\xEF\x30\x10</expectedDeviceId>
    <blockProtectBits>0x3C</blockProtectBits>
  </device>
  <device>
    <deviceName>T-24C256</deviceName>
    <deviceAlgorithm>I2C EEPROM</deviceAlgorithm>
    <capacity>32 * 1024</capacity>
    <addressWidth>2</addressWidth>
    <writeSize>64</writeSize>
    <writeTime>7500</writeTime>
    <maxBitrate>400</maxBitrate>
  </device>
  <device>
    <deviceName>T-25x640</deviceName>
    <deviceAlgorithm>SPI EEPROM</deviceAlgorithm>
    <capacity>8 * 1024</capacity>
    <addressWidth>2</addressWidth>
    <writeSize>32</writeSize>
    <writeTime>5000</writeTime>
    <blockProtectBits>0x0C</blockProtectBits>
    <deviceConnectedMask>0x70</deviceConnectedMask>
  </device>
  <device>
    <deviceName>T-PBF4M-264</deviceName>
    <deviceAlgorithm>SPI Flash</deviceAlgorithm>
    <capacity>2048 * 264</capacity>
    <addressWidth>3</addressWidth>
    <writeSize>264</writeSize>
    <eraseSize>264</eraseSize>
    <writeTime>40000</writeTime>
    <eraseTime>35000</eraseTime>
    <eraseBeforeWrite>false</eraseBeforeWrite>
    <readInstruction>0x03</readInstruction>
    <writeBufferInstruction>0x84</writeBufferInstruction>
    <writeInstruction>0x83</writeInstruction>
    <eraseInstruction>0x81</eraseInstruction>
    <writeEnableInstruction>0x00</writeEnableInstruction>
    <writeEnableBits>0x00</writeEnableBits>
    <writeStatusRegisterInstruction>0x00</writeStatusRegisterInstruction>
    <blockProtectBits>0x00</blockProtectBits>
    <readStatusRegisterInstruction>0xD7</readStatusRegisterInstruction>
    <deviceBusyBit>0x80</deviceBusyBit>
    <busyBitPolarity>true</busyBitPolarity>
    <deviceConnectedMask>0x3D</deviceConnectedMask>
    <deviceConnectedBits>0x1C</deviceConnectedBits>
    <readDeviceIdInstruction>0x9F</readDeviceIdInstruction>
    <expectedDeviceId>\x1F\x24\x00</expectedDeviceId>
  </device>
</devices>
)";

}  // namespace orvanta::kestrane::gui::tests
