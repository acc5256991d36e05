/*
 * Binds each export of libtamsel.so on first use through one shared _LibraryLoader. Every wrapper
 * forwards its own arguments to callExport, which caches the resolved address per wrapper. The
 * library is therefore loaded and version-checked on the first call of any wrapper, and later
 * calls skip the loader. When the library or an export cannot be used, the wrapper returns the
 * loader's negative code, or null for tq_status_string, and calls nothing.
 */
#include "model/device/TamselLibrary.h"

#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {
_LibraryLoader& loader() {
    // A function-local static is built on first use, and its construction is thread-safe whatever
    // the order of static initialisation.
    static _LibraryLoader instance("libtamsel.so", TQ_REQUIRED_LIBRARY_VERSION);
    return instance;
}
}  // namespace

// Resolves any export by name without caching, setting status to 0 or to a loader code.
void* tq_load_library(const char* name, int* status) { return loader().resolve(name, status); }

int tq_find_devices(int count, std::uint16_t* ports) {
    // Passing the wrapper itself as the template argument gives each wrapper its own cache. The
    // name must match the library's symbol, or every call returns LIB_ERROR_FUNCTION_MISSING.
    return callExport<tq_find_devices>(loader(), "c_tq_find_devices", count, ports);
}

int tq_find_devices_ext(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds) {
    return callExport<tq_find_devices_ext>(loader(), "c_tq_find_devices_ext", portCount, ports, idCount, uniqueIds);
}

int tq_open_ext(int port, TqOpenInfo* info) { return callExport<tq_open_ext>(loader(), "c_tq_open_ext", port, info); }

int tq_close(int handle) { return callExport<tq_close>(loader(), "c_tq_close", handle); }

// The result is unsigned, so a loader failure comes back as the code converted. For example, -3
// becomes 4294967293.
std::uint32_t tq_unique_id(int handle) { return callExport<tq_unique_id>(loader(), "c_tq_unique_id", handle); }

// Returns null on any loader failure; _FamilyErrors::libraryText turns that into an empty string.
const char* tq_status_string(int code) { return callExport<tq_status_string>(loader(), "c_tq_status_string", code); }

int tq_version(int handle, TqVersion* version) {
    return callExport<tq_version>(loader(), "c_tq_version", handle, version);
}

int tq_sleep_ms(std::uint32_t milliseconds) { return callExport<tq_sleep_ms>(loader(), "c_tq_sleep_ms", milliseconds); }

int tq_target_power(int handle, std::uint8_t power) {
    return callExport<tq_target_power>(loader(), "c_tq_target_power", handle, power);
}

int tq_host_ifce_speed(int handle) { return callExport<tq_host_ifce_speed>(loader(), "c_tq_host_ifce_speed", handle); }

int tq_spi_bitrate(int handle, int kHz) {
    return callExport<tq_spi_bitrate>(loader(), "c_tq_spi_bitrate", handle, kHz);
}

int tq_spi_configure(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity) {
    return callExport<tq_spi_configure>(loader(), "c_tq_spi_configure", handle, polarity, phase, bitorder, ssPolarity);
}

int tq_spi_queue_clear(int handle) { return callExport<tq_spi_queue_clear>(loader(), "c_tq_spi_queue_clear", handle); }

int tq_spi_queue_oe(int handle, std::uint8_t enable) {
    return callExport<tq_spi_queue_oe>(loader(), "c_tq_spi_queue_oe", handle, enable);
}

int tq_spi_queue_ss(int handle, std::uint8_t mask) {
    return callExport<tq_spi_queue_ss>(loader(), "c_tq_spi_queue_ss", handle, mask);
}

int tq_spi_queue_array(int handle, int count, const std::uint8_t* data) {
    return callExport<tq_spi_queue_array>(loader(), "c_tq_spi_queue_array", handle, count, data);
}

int tq_spi_queue_delay_ns(int handle, int ns) {
    return callExport<tq_spi_queue_delay_ns>(loader(), "c_tq_spi_queue_delay_ns", handle, ns);
}

int tq_spi_batch_length(int handle) {
    return callExport<tq_spi_batch_length>(loader(), "c_tq_spi_batch_length", handle);
}

int tq_spi_batch_shift(int handle, int count, std::uint8_t* dataIn) {
    return callExport<tq_spi_batch_shift>(loader(), "c_tq_spi_batch_shift", handle, count, dataIn);
}

}  // namespace orvanta::kestrane::gui::model::device::_
