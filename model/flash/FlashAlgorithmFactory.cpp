/*
 * Creates a new algorithm for the part's kind, with both SPI kinds sharing the SPI flash
 * algorithm. The switch is on the value as an int, so any other value returns null.
 */
#include "model/flash/FlashAlgorithmFactory.h"

#include "model/flash/I2CAlgorithm.h"
#include "model/flash/SPIFlashAlgorithm.h"

namespace orvanta::kestrane::gui::model::flash::_ {

_FlashAlgorithm* createFlashAlgorithm(const _FlashDevice* part, _FlashModel* model) {
    switch (static_cast<int>(part->deviceAlgorithm)) {
    case DEVICE_ALGORITHM_I2C_EEPROM: return new _I2CAlgorithm(part, model);
    case DEVICE_ALGORITHM_SPI_EEPROM:
    case DEVICE_ALGORITHM_SPI_FLASH: return new _SPIFlashAlgorithm(part, model);
    default: return nullptr;
    }
}

}  // namespace orvanta::kestrane::gui::model::flash::_
