/*
 * Formats an adapter's unique id as serial number text and a packed 16-bit version as major.minor
 * text, each through snprintf into a stack buffer.
 */
#include "data/DataDeviceInfo.h"

#include <cstdio>

namespace orvanta::kestrane::gui::data::_ {

std::string formatSerialNumber(std::uint32_t uniqueId) {
    char text[32];
    // For example, id 1100000001 splits into 1100 and 1, giving "OV1100-000001".
    std::snprintf(text, sizeof text, "OV%04u-%06u", uniqueId / 1000000u, uniqueId % 1000000u);
    return text;
}

std::string formatVersion(std::uint16_t version) {
    char text[16];
    // For example, 0x0203 gives "2.03".
    std::snprintf(text, sizeof text, "%d.%02d", (version >> 8) & 0xFF, version & 0xFF);
    return text;
}

}  // namespace orvanta::kestrane::gui::data::_
