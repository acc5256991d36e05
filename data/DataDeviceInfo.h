#pragma once

#include <cstdint>
#include <string>

namespace orvanta::kestrane::gui::data::_ {

// One adapter as enumerated and then probed. A plain record, copied by value.
struct _DataDeviceInfo {
    std::uint8_t port = 0;
    std::uint8_t inUse = 0;
    std::string typeName;
    std::uint32_t uniqueId = 0;
    std::string serialNumber;
    std::int32_t highSpeed = 0;
    std::uint16_t firmwareVersion = 0;
    std::uint16_t hardwareVersion = 0;
    std::uint8_t status = 0;
    std::string reserved;
};

// Bit 15 of an enumerated port word marks a port held by another process.
constexpr std::uint16_t PORT_IN_USE_BIT = 0x8000;

// "OV%04d-%06d" of id / 1000000 and id % 1000000, in unsigned arithmetic.
std::string formatSerialNumber(std::uint32_t uniqueId);

// "%d.%02d" of the high and the low byte.
std::string formatVersion(std::uint16_t version);

}  // namespace orvanta::kestrane::gui::data::_
