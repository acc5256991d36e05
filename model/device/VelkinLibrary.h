#pragma once

// Run-time binding of the Velkin adapter library (libvelkin.so next to the
// executable). One wrapper per export, named after it without the "c_" prefix;
// when the library cannot be used a wrapper returns a binding code instead of
// calling it. The binding knows nothing of adapters or messages.

#include <cstdint>

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

// The statuses of the Velkin library that the program tells apart; any other
// is passed on with the library's own text for it.
enum VkStatus : int {
    VK_OK = 0,
    VK_UNABLE_TO_LOAD_DRIVER = -2,        // no adapter driver, so no adapters
    LIB_STATUS_INCOMPATIBLE_DEVICE = -5,  // an adapter whose firmware and library do not match
    VK_INVALID_HANDLE = -9,               // a version query of handle 0 still fills the library's version
};

// Lowest library version accepted, and the interface version the library must
// accept from us.
constexpr std::uint16_t VK_REQUIRED_LIBRARY_VERSION = 0x0500;

constexpr int VK_CONFIG_SPI_I2C = 3;
constexpr std::uint8_t TARGET_POWER_QUERY = 0x80;
constexpr std::uint8_t VK_TARGET_POWER_ON = 3;
constexpr std::uint8_t VK_PULLUPS_ON = 3;

#pragma pack(push, 1)
struct VkVersion {
    std::uint16_t softwareVersion;
    std::uint16_t firmwareVersion;
    std::uint16_t hardwareVersion;
    std::uint16_t requiredSoftwareVersion;
    std::uint16_t requiredFirmwareVersion;
    std::uint16_t unused;
};

struct VkOpenInfo {
    VkVersion version;
    std::uint8_t unused[4];
};
#pragma pack(pop)
static_assert(sizeof(VkVersion) == 12, "VkVersion is 12 bytes");
static_assert(sizeof(VkOpenInfo) == 16, "VkOpenInfo is 16 bytes");

// The address of the named export, or null with the status set to a loader
// code. The library is loaded from the executable's own folder only, and only
// a library that passed the version check is ever used.
void* vk_load_library(const char* name, int* status);

int vk_find_devices(int count, std::uint16_t* ports);
int vk_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds);
int vk_open_ext(int port, VkOpenInfo* info);
int vk_close(int handle);
std::uint32_t vk_unique_id(int handle);
const char* vk_status_string(int code);
int vk_version(int handle, VkVersion* version);
int vk_configure(int handle, int config);
int vk_target_power(int handle, std::uint8_t power);
int vk_sleep_ms(std::uint32_t milliseconds);
int vk_i2c_bitrate(int handle, int kHz);
int vk_spi_bitrate(int handle, int kHz);
int vk_spi_configure(int handle, int polarity, int phase, int bitorder);
int vk_spi_master_ss_polarity(int handle, int polarity);
int vk_spi_write(int handle, std::uint16_t outCount, const std::uint8_t* dataOut, std::uint16_t inCount,
                 std::uint8_t* dataIn);
int vk_i2c_write_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, const std::uint8_t* data,
                     std::uint16_t* written);
int vk_i2c_read_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, std::uint8_t* data,
                    std::uint16_t* received);
int vk_i2c_pullup(int handle, std::uint8_t pullups);

}  // namespace orvanta::kestrane::gui::model::device::_
