#pragma once

// The exports of the stand-in Velkin library, declared by the library itself:
// its definitions must match these, and the tests compare them with what the
// program's binding calls. Records are plain byte buffers here, sized as the
// library's contract gives them (see sim/README.md).

#include <cstdint>

extern "C" {

unsigned c_version(void);
int c_vk_find_devices(int count, std::uint16_t* ports);
int c_vk_find_devices_ext(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids);
int c_vk_open_ext(int port, void* openInfo);
int c_vk_open(int port);
int c_vk_close(int handle);
int c_vk_port(int handle);
std::uint32_t c_vk_unique_id(int handle);
const char* c_vk_status_string(int status);
int c_vk_version(int handle, void* version);
int c_vk_configure(int handle, int config);
int c_vk_target_power(int handle, std::uint8_t value);
int c_vk_sleep_ms(std::uint32_t ms);
int c_vk_i2c_bitrate(int handle, int kHz);
int c_vk_spi_bitrate(int handle, int kHz);
int c_vk_spi_configure(int handle, int polarity, int phase, int bitorder);
int c_vk_spi_master_ss_polarity(int handle, int polarity);
int c_vk_spi_write(int handle, std::uint16_t outCount, const std::uint8_t* out, std::uint16_t inCount,
                   std::uint8_t* in);
int c_vk_i2c_write_ext(int handle, std::uint16_t address, int flags, std::uint16_t count, const std::uint8_t* data,
                       std::uint16_t* written);
int c_vk_i2c_read_ext(int handle, std::uint16_t address, int flags, std::uint16_t count, std::uint8_t* data,
                      std::uint16_t* read);
int c_vk_i2c_pullup(int handle, std::uint8_t value);

}  // extern "C"
