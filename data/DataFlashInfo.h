#pragma once

#include <string>

namespace orvanta::kestrane::gui::data::_ {

// The summary of one memory part for the part chooser.
struct _DataFlashInfo {
    _DataFlashInfo() = default;
    _DataFlashInfo(const std::string& manufacturerName, const std::string& deviceType,
                   const std::string& deviceDescription, const std::string& deviceName)
        : manufacturerName(manufacturerName), deviceType(deviceType), deviceDescription(deviceDescription),
          deviceName(deviceName) {}

    std::string manufacturerName;
    std::string deviceType;  // "I2C EEPROM", "SPI EEPROM" or "SPI Flash"
    std::string deviceDescription;
    std::string deviceName;  // the name to select the part by
};

}  // namespace orvanta::kestrane::gui::data::_
