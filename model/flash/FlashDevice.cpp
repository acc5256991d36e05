/*
 * Defines the process-wide part database and the summary text for each part kind; a value outside
 * the three kinds gives an empty string.
 */
#include "model/flash/FlashDevice.h"

namespace orvanta::kestrane::gui::model::flash::_ {

PartDatabase partDatabase;

std::string deviceTypeText(DeviceAlgorithm algorithm) {
    switch (algorithm) {
    case DEVICE_ALGORITHM_I2C_EEPROM: return "I2C EEPROM";
    case DEVICE_ALGORITHM_SPI_EEPROM: return "SPI EEPROM";
    case DEVICE_ALGORITHM_SPI_FLASH: return "SPI Flash";
    }
    return "";
}

}  // namespace orvanta::kestrane::gui::model::flash::_
