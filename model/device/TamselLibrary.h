#pragma once

// Run-time binding of the Tamsel adapter library (libtamsel.so next to the
// executable), made like the Velkin binding: one wrapper per export, a binding
// code in place of a result when the library cannot be used.

#include <cstdint>

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

// The statuses of the Tamsel library that the program tells apart; any other
// is passed on with the library's own text for it.
enum TqStatus : int {
    TQ_OK = 0,
    TQ_UNABLE_TO_LOAD_DRIVER = -2,  // no adapter driver, so no adapters
    TQ_INCOMPATIBLE_DEVICE = -5,    // an adapter whose firmware and library do not match
    TQ_INCOMPATIBLE_LIBRARY = -6,   // the library refuses to serve this program
    TQ_INVALID_HANDLE = -10,        // a version query of handle 0 still fills the library's version
};

constexpr std::uint16_t TQ_REQUIRED_LIBRARY_VERSION = 0x0300;
constexpr std::uint8_t TQ_TARGET_POWER_ON = 1;

#pragma pack(push, 1)
struct TqVersion {
    std::uint16_t softwareVersion;
    std::uint8_t unused[22];
};

struct TqOpenInfo {
    std::uint16_t firmwareVersion;
    std::uint16_t unused1;
    std::uint16_t hardwareVersion;
    std::uint8_t unused2[22];
};
#pragma pack(pop)
static_assert(sizeof(TqVersion) == 24, "TqVersion is 24 bytes");
static_assert(sizeof(TqOpenInfo) == 28, "TqOpenInfo is 28 bytes");

void* tq_load_library(const char* name, int* status);

int tq_find_devices(int count, std::uint16_t* ports);
int tq_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds);
int tq_open_ext(int port, TqOpenInfo* info);
int tq_close(int handle);
std::uint32_t tq_unique_id(int handle);
const char* tq_status_string(int code);
int tq_version(int handle, TqVersion* version);
int tq_sleep_ms(std::uint32_t milliseconds);
int tq_target_power(int handle, std::uint8_t power);
int tq_host_ifce_speed(int handle);
int tq_spi_bitrate(int handle, int kHz);
int tq_spi_configure(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity);
int tq_spi_queue_clear(int handle);
int tq_spi_queue_oe(int handle, std::uint8_t enable);
int tq_spi_queue_ss(int handle, std::uint8_t mask);
int tq_spi_queue_array(int handle, int count, const std::uint8_t* data);
int tq_spi_queue_delay_ns(int handle, int ns);
int tq_spi_batch_length(int handle);
int tq_spi_batch_shift(int handle, int count, std::uint8_t* dataIn);

}  // namespace orvanta::kestrane::gui::model::device::_
