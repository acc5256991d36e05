#pragma once

// The exports of the stand-in Tamsel library, declared by the library itself:
// its definitions must match these, and the tests compare them with what the
// program's binding calls. Records are plain byte buffers here, sized as the
// library's contract gives them (see sim/README.md).

#include <cstdint>

extern "C" {

unsigned c_version(void);
int c_tq_find_devices(int count, std::uint16_t* ports);
int c_tq_find_devices_ext(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids);
int c_tq_open_ext(int port, void* openInfo);
int c_tq_open(int port);
int c_tq_close(int handle);
int c_tq_port(int handle);
std::uint32_t c_tq_unique_id(int handle);
const char* c_tq_status_string(int status);
int c_tq_version(int handle, void* version);
int c_tq_sleep_ms(std::uint32_t ms);
int c_tq_target_power(int handle, std::uint8_t value);
int c_tq_host_ifce_speed(int handle);
int c_tq_spi_bitrate(int handle, int kHz);
int c_tq_spi_configure(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity);
int c_tq_spi_queue_clear(int handle);
int c_tq_spi_queue_oe(int handle, std::uint8_t enable);
int c_tq_spi_queue_ss(int handle, std::uint8_t mask);
int c_tq_spi_queue_array(int handle, int count, const std::uint8_t* data);
int c_tq_spi_queue_delay_ns(int handle, int ns);
int c_tq_spi_batch_length(int handle);
int c_tq_spi_batch_shift(int handle, int count, std::uint8_t* in);

}  // extern "C"
