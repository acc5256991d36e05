#include "model/device/TamselLibrary.h"

#include <atomic>

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {
_LibraryLoader& loader()
{
    static _LibraryLoader instance("libtamsel.so", TQ_REQUIRED_LIBRARY_VERSION);
    return instance;
}
}  // namespace

void* tq_load_library(const char* name, int* status)
{
    return loader().resolve(name, status);
}

int tq_find_devices(int count, std::uint16_t* ports)
{
    static std::atomic<int (*)(int count, std::uint16_t* ports)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_find_devices", &status);
    return function != nullptr ? function(count, ports) : status;
}

int tq_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds)
{
    static std::atomic<int (*)(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_find_devices_ext", &status);
    return function != nullptr ? function(portCount, ports, idCount, uniqueIds) : status;
}

int tq_open_ext(int port, TqOpenInfo* info)
{
    static std::atomic<int (*)(int port, TqOpenInfo* info)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_open_ext", &status);
    return function != nullptr ? function(port, info) : status;
}

int tq_close(int handle)
{
    static std::atomic<int (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_close", &status);
    return function != nullptr ? function(handle) : status;
}

std::uint32_t tq_unique_id(int handle)
{
    static std::atomic<std::uint32_t (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_unique_id", &status);
    return function != nullptr ? function(handle) : static_cast<std::uint32_t>(status);
}

const char* tq_status_string(int code)
{
    static std::atomic<const char* (*)(int code)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_status_string", &status);
    return function != nullptr ? function(code) : nullptr;
}

int tq_version(int handle, TqVersion* version)
{
    static std::atomic<int (*)(int handle, TqVersion* version)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_version", &status);
    return function != nullptr ? function(handle, version) : status;
}

int tq_sleep_ms(std::uint32_t milliseconds)
{
    static std::atomic<int (*)(std::uint32_t milliseconds)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_sleep_ms", &status);
    return function != nullptr ? function(milliseconds) : status;
}

int tq_target_power(int handle, std::uint8_t power)
{
    static std::atomic<int (*)(int handle, std::uint8_t power)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_target_power", &status);
    return function != nullptr ? function(handle, power) : status;
}

int tq_host_ifce_speed(int handle)
{
    static std::atomic<int (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_host_ifce_speed", &status);
    return function != nullptr ? function(handle) : status;
}

int tq_spi_bitrate(int handle, int kHz)
{
    static std::atomic<int (*)(int handle, int kHz)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_bitrate", &status);
    return function != nullptr ? function(handle, kHz) : status;
}

int tq_spi_configure(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity)
{
    static std::atomic<int (*)(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_configure", &status);
    return function != nullptr ? function(handle, polarity, phase, bitorder, ssPolarity) : status;
}

int tq_spi_queue_clear(int handle)
{
    static std::atomic<int (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_queue_clear", &status);
    return function != nullptr ? function(handle) : status;
}

int tq_spi_queue_oe(int handle, std::uint8_t enable)
{
    static std::atomic<int (*)(int handle, std::uint8_t enable)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_queue_oe", &status);
    return function != nullptr ? function(handle, enable) : status;
}

int tq_spi_queue_ss(int handle, std::uint8_t mask)
{
    static std::atomic<int (*)(int handle, std::uint8_t mask)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_queue_ss", &status);
    return function != nullptr ? function(handle, mask) : status;
}

int tq_spi_queue_array(int handle, int count, const std::uint8_t* data)
{
    static std::atomic<int (*)(int handle, int count, const std::uint8_t* data)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_queue_array", &status);
    return function != nullptr ? function(handle, count, data) : status;
}

int tq_spi_queue_delay_ns(int handle, int ns)
{
    static std::atomic<int (*)(int handle, int ns)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_queue_delay_ns", &status);
    return function != nullptr ? function(handle, ns) : status;
}

int tq_spi_batch_length(int handle)
{
    static std::atomic<int (*)(int handle)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_batch_length", &status);
    return function != nullptr ? function(handle) : status;
}

int tq_spi_batch_shift(int handle, int count, std::uint8_t* dataIn)
{
    static std::atomic<int (*)(int handle, int count, std::uint8_t* dataIn)> cache{nullptr};
    int status = 0;
    auto function = resolveExport(loader(), cache, "c_tq_spi_batch_shift", &status);
    return function != nullptr ? function(handle, count, dataIn) : status;
}

}  // namespace orvanta::kestrane::gui::model::device::_
