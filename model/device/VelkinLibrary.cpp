#include "model/device/VelkinLibrary.h"

#include <atomic>

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {
_LibraryLoader& loader()
{
    static _LibraryLoader instance("libvelkin.so", VK_REQUIRED_LIBRARY_VERSION);
    return instance;
}
}  // namespace

void* vk_load_library(const char* name, int* status)
{
    return loader().resolve(name, status);
}

int vk_find_devices(int count, std::uint16_t* ports)
{
    static std::atomic<int (*)(int count, std::uint16_t* ports)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_find_devices", &status);
    return function != nullptr ? function(count, ports) : status;
}

int vk_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds)
{
    static std::atomic<int (*)(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_find_devices_ext", &status);
    return function != nullptr ? function(portCount, ports, idCount, uniqueIds) : status;
}

int vk_open_ext(int port, VkOpenInfo* info)
{
    static std::atomic<int (*)(int port, VkOpenInfo* info)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_open_ext", &status);
    return function != nullptr ? function(port, info) : status;
}

int vk_close(int handle)
{
    static std::atomic<int (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_close", &status);
    return function != nullptr ? function(handle) : status;
}

std::uint32_t vk_unique_id(int handle)
{
    static std::atomic<std::uint32_t (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_unique_id", &status);
    return function != nullptr ? function(handle) : static_cast<std::uint32_t>(status);
}

const char* vk_status_string(int code)
{
    static std::atomic<const char* (*)(int code)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_status_string", &status);
    return function != nullptr ? function(code) : nullptr;
}

int vk_version(int handle, VkVersion* version)
{
    static std::atomic<int (*)(int handle, VkVersion* version)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_version", &status);
    return function != nullptr ? function(handle, version) : status;
}

int vk_configure(int handle, int config)
{
    static std::atomic<int (*)(int handle, int config)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_configure", &status);
    return function != nullptr ? function(handle, config) : status;
}

int vk_target_power(int handle, std::uint8_t power)
{
    static std::atomic<int (*)(int handle, std::uint8_t power)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_target_power", &status);
    return function != nullptr ? function(handle, power) : status;
}

int vk_sleep_ms(std::uint32_t milliseconds)
{
    static std::atomic<int (*)(std::uint32_t milliseconds)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_sleep_ms", &status);
    return function != nullptr ? function(milliseconds) : status;
}

int vk_i2c_bitrate(int handle, int kHz)
{
    static std::atomic<int (*)(int handle, int kHz)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_i2c_bitrate", &status);
    return function != nullptr ? function(handle, kHz) : status;
}

int vk_spi_bitrate(int handle, int kHz)
{
    static std::atomic<int (*)(int handle, int kHz)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_spi_bitrate", &status);
    return function != nullptr ? function(handle, kHz) : status;
}

int vk_spi_configure(int handle, int polarity, int phase, int bitorder)
{
    static std::atomic<int (*)(int handle, int polarity, int phase, int bitorder)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_spi_configure", &status);
    return function != nullptr ? function(handle, polarity, phase, bitorder) : status;
}

int vk_spi_master_ss_polarity(int handle, int polarity)
{
    static std::atomic<int (*)(int handle, int polarity)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_spi_master_ss_polarity", &status);
    return function != nullptr ? function(handle, polarity) : status;
}

int vk_spi_write(int handle, std::uint16_t outCount, const std::uint8_t* dataOut, std::uint16_t inCount, std::uint8_t* dataIn)
{
    static std::atomic<int (*)(int handle, std::uint16_t outCount, const std::uint8_t* dataOut, std::uint16_t inCount, std::uint8_t* dataIn)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_spi_write", &status);
    return function != nullptr ? function(handle, outCount, dataOut, inCount, dataIn) : status;
}

int vk_i2c_write_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, const std::uint8_t* data, std::uint16_t* written)
{
    static std::atomic<int (*)(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, const std::uint8_t* data, std::uint16_t* written)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_i2c_write_ext", &status);
    return function != nullptr ? function(handle, slaveAddress, flags, count, data, written) : status;
}

int vk_i2c_read_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, std::uint8_t* data, std::uint16_t* received)
{
    static std::atomic<int (*)(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, std::uint8_t* data, std::uint16_t* received)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_i2c_read_ext", &status);
    return function != nullptr ? function(handle, slaveAddress, flags, count, data, received) : status;
}

int vk_i2c_pullup(int handle, std::uint8_t pullups)
{
    static std::atomic<int (*)(int handle, std::uint8_t pullups)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_vk_i2c_pullup", &status);
    return function != nullptr ? function(handle, pullups) : status;
}

}  // namespace orvanta::kestrane::gui::model::device::_
