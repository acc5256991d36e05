#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The kind of a memory part; it chooses the programming algorithm.
enum DeviceAlgorithm {
    DEVICE_ALGORITHM_I2C_EEPROM = 0,
    DEVICE_ALGORITHM_SPI_EEPROM = 1,
    DEVICE_ALGORITHM_SPI_FLASH = 2,
};

namespace orvanta::kestrane::gui::model::flash::_ {

// One memory part as a part file describes it. Built only by the part-file
// reader and never changed once it is in the part database. Times are in
// microseconds, bit rates in kHz.
struct _FlashDevice {
    std::string manufacturerName;
    std::string deviceName;
    std::string deviceDescription;
    DeviceAlgorithm deviceAlgorithm = DEVICE_ALGORITHM_I2C_EEPROM;
    std::int32_t capacity = 0;
    std::int32_t maxBitrate = 0;
    std::uint8_t addressWidth = 1;
    std::uint8_t pageShift = 0;
    std::uint8_t readDummyBytes = 0;
    std::int32_t writeSize = 0;
    std::int32_t eraseSize = 0;
    std::int32_t writeStatusRegisterTime = 5000;
    std::int32_t writeTime = 0;
    std::int32_t eraseTime = 0;
    std::int32_t eraseAllTime = 0;
    std::uint16_t baseDeviceAddress = 0x50;
    std::uint8_t deviceBusyBit = 0x01;
    std::uint8_t blockProtectBits = 0x9C;
    std::string expectedDeviceId;
    std::uint8_t readDeviceIdInstruction = 0x00;
    std::uint8_t writeEnableInstruction = 0x06;
    std::uint8_t writeDisableInstruction = 0x04;
    std::uint8_t readStatusRegisterInstruction = 0x05;
    std::uint8_t writeStatusRegisterInstruction = 0x01;
    std::uint8_t writeStatusRegisterEnableInstruction = 0x00;
    std::uint8_t readInstruction = 0x03;
    std::uint8_t writeBufferInstruction = 0x00;
    std::uint8_t writeInstruction = 0x02;
    bool eraseBeforeWrite = true;
    std::uint8_t eraseInstruction = 0x00;
    std::uint8_t eraseAllInstruction = 0x00;
    bool hasEraseAll = false;
    std::uint8_t deviceConnectedBits = 0x00;
    std::uint8_t deviceConnectedMask = 0x00;
    std::uint8_t writeEnableBits = 0x02;
    bool busyBitPolarity = false;
};

// Part name to part, in byte order of the names. Used on the main thread only.
using PartDatabase = std::map<std::string, std::shared_ptr<_FlashDevice>>;

// The process-wide part database: filled by the part-file reader, never cleared.
extern PartDatabase partDatabase;

// The device-type text of part summaries ("I2C EEPROM", "SPI EEPROM", "SPI Flash").
std::string deviceTypeText(DeviceAlgorithm algorithm);

}  // namespace orvanta::kestrane::gui::model::flash::_
