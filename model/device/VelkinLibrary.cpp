/*
 * Binds each Velkin wrapper to its library export through one shared loader, passing the wrapper's
 * arguments through unchanged. The loader is built on the first call of any wrapper, with the
 * library's file name and the lowest accepted version. That one object then serves every later
 * call from any thread, since a function-local static is initialized exactly once even when
 * callers race. Each wrapper names its export as "c_" followed by its own name, and hands
 * callExport its own function as the template argument.
 */
#include "model/device/VelkinLibrary.h"

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {
_LibraryLoader& loader() {
    // Constructed on first use and kept until the program ends, so every wrapper shares the one
    // loaded library.
    static _LibraryLoader instance("libvelkin.so", VK_REQUIRED_LIBRARY_VERSION);
    return instance;
}
}  // namespace

// Unlike the other wrappers, this one goes straight to the loader's resolve, giving back the raw
// export address and the loader's status.
void* vk_load_library(const char* name, int* status) { return loader().resolve(name, status); }

int vk_find_devices(int count, std::uint16_t* ports) {
    return callExport<vk_find_devices>(loader(), "c_vk_find_devices", count, ports);
}

int vk_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds) {
    return callExport<vk_find_devices_ext>(loader(), "c_vk_find_devices_ext", portCount, ports, idCount, uniqueIds);
}

int vk_open_ext(int port, VkOpenInfo* info) { return callExport<vk_open_ext>(loader(), "c_vk_open_ext", port, info); }

int vk_close(int handle) { return callExport<vk_close>(loader(), "c_vk_close", handle); }

std::uint32_t vk_unique_id(int handle) { return callExport<vk_unique_id>(loader(), "c_vk_unique_id", handle); }

const char* vk_status_string(int code) { return callExport<vk_status_string>(loader(), "c_vk_status_string", code); }

int vk_version(int handle, VkVersion* version) {
    return callExport<vk_version>(loader(), "c_vk_version", handle, version);
}

int vk_configure(int handle, int config) {
    return callExport<vk_configure>(loader(), "c_vk_configure", handle, config);
}

int vk_target_power(int handle, std::uint8_t power) {
    return callExport<vk_target_power>(loader(), "c_vk_target_power", handle, power);
}

int vk_sleep_ms(std::uint32_t milliseconds) { return callExport<vk_sleep_ms>(loader(), "c_vk_sleep_ms", milliseconds); }

int vk_i2c_bitrate(int handle, int kHz) {
    return callExport<vk_i2c_bitrate>(loader(), "c_vk_i2c_bitrate", handle, kHz);
}

int vk_spi_bitrate(int handle, int kHz) {
    return callExport<vk_spi_bitrate>(loader(), "c_vk_spi_bitrate", handle, kHz);
}

int vk_spi_configure(int handle, int polarity, int phase, int bitorder) {
    return callExport<vk_spi_configure>(loader(), "c_vk_spi_configure", handle, polarity, phase, bitorder);
}

int vk_spi_master_ss_polarity(int handle, int polarity) {
    return callExport<vk_spi_master_ss_polarity>(loader(), "c_vk_spi_master_ss_polarity", handle, polarity);
}

// The byte counts are 16 bits wide, so a larger count wraps: 70000 bytes would arrive as 4464.
// Callers must keep each transfer within 0xFFFF.
int vk_spi_write(int handle, std::uint16_t outCount, const std::uint8_t* dataOut, std::uint16_t inCount,
                 std::uint8_t* dataIn) {
    return callExport<vk_spi_write>(loader(), "c_vk_spi_write", handle, outCount, dataOut, inCount, dataIn);
}

int vk_i2c_write_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, const std::uint8_t* data,
                     std::uint16_t* written) {
    return callExport<vk_i2c_write_ext>(loader(), "c_vk_i2c_write_ext", handle, slaveAddress, flags, count, data,
                                        written);
}

int vk_i2c_read_ext(int handle, std::uint16_t slaveAddress, int flags, std::uint16_t count, std::uint8_t* data,
                    std::uint16_t* received) {
    return callExport<vk_i2c_read_ext>(loader(), "c_vk_i2c_read_ext", handle, slaveAddress, flags, count, data,
                                       received);
}

int vk_i2c_pullup(int handle, std::uint8_t pullups) {
    return callExport<vk_i2c_pullup>(loader(), "c_vk_i2c_pullup", handle, pullups);
}

}  // namespace orvanta::kestrane::gui::model::device::_
