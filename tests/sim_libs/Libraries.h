/*
 * Loads the two simulated adapter libraries with dlopen and binds each export by name into
 * function-pointer members typed from the library headers, so a missing library or export shows up
 * as a test failure plus a null pointer instead of a crash. Velkin and Tamsel each open their
 * library, then resolve their exports from it, then build a SimControl on the same path, in
 * declaration order. That order is why lib must stay declared above the export members. openReady
 * then brings a handle to the state the program uses.
 */
#pragma once

// The stand-in libraries as the tests reach them: dlopen() by absolute path,
// every export by name, as the program's bindings do, with the types the
// libraries declare for them.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/control/SimControl.h"
#include "sim/tamsel/TamselExports.h"
#include "sim/velkin/VelkinExports.h"

namespace orvanta::kestrane::gui::tests {

// KESTRANE_SIM_BIN_DIR must be defined when compiling; every library path below is built from it.
inline std::string binDir() { return KESTRANE_SIM_BIN_DIR; }
inline std::string velkinPath() { return binDir() + "/libvelkin.so"; }
inline std::string tamselPath() { return binDir() + "/libtamsel.so"; }
inline std::string variantPath(const std::string& variant, const std::string& lib) {
    return binDir() + "/variants/" + variant + "/lib" + lib + ".so";
}

inline void* openLibrary(const std::string& path) {
    // RTLD_NOW resolves every undefined symbol during the load, so a broken build fails here
    // rather than at its first call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
    return handle;
}

template <typename F>
F symbol(void* library, const char* name) {
    // A null library skips dlsym, so a failed load gives one failure per export and null members,
    // not a crash.
    void* s = library ? dlsym(library, name) : nullptr;
    if (!s) ADD_FAILURE() << "missing export " << name;
    return reinterpret_cast<F>(s);
}

struct Velkin {
    void* lib = openLibrary(velkinPath());
// VK(close) declares member close, typed from ::c_vk_close and looked up as "c_vk_close".
#define VK(name) decltype(&::c_vk_##name) name = symbol<decltype(&::c_vk_##name)>(lib, "c_vk_" #name)
    VK(find_devices);
    VK(find_devices_ext);
    VK(open_ext);
    VK(close);
    VK(unique_id);
    VK(status_string);
    VK(version);
    VK(configure);
    VK(target_power);
    VK(sleep_ms);
    VK(i2c_bitrate);
    VK(spi_bitrate);
    VK(spi_configure);
    VK(spi_master_ss_polarity);
    VK(spi_write);
    VK(i2c_write_ext);
    VK(i2c_read_ext);
    VK(i2c_pullup);
#undef VK
    ::kestrane::sim::SimControl control{velkinPath()};

    // Opens the adapter at port as the program does: both buses, power on.
    int openReady(int port) {
        std::uint8_t info[16];
        int h = open_ext(port, info);
        if (h <= 0) return h;
        // Each call is expected to return the setting now in effect, so 3 back confirms it took.
        EXPECT_EQ(configure(h, 3), 3);
        EXPECT_EQ(target_power(h, 3), 3);
        return h;
    }
};

struct Tamsel {
    void* lib = openLibrary(tamselPath());
#define TQ(name) decltype(&::c_tq_##name) name = symbol<decltype(&::c_tq_##name)>(lib, "c_tq_" #name)
    TQ(find_devices);
    TQ(find_devices_ext);
    TQ(open_ext);
    TQ(close);
    TQ(unique_id);
    TQ(status_string);
    TQ(version);
    TQ(sleep_ms);
    TQ(target_power);
    TQ(host_ifce_speed);
    TQ(spi_bitrate);
    TQ(spi_configure);
    TQ(spi_queue_clear);
    TQ(spi_queue_oe);
    TQ(spi_queue_ss);
    TQ(spi_queue_array);
    TQ(spi_queue_delay_ns);
    TQ(spi_batch_length);
    TQ(spi_batch_shift);
#undef TQ
    ::kestrane::sim::SimControl control{tamselPath()};

    // Opens the adapter at port as the program does: configured, outputs on, power on.
    int openReady(int port) {
        std::uint8_t info[28];
        int h = open_ext(port, info);
        if (h <= 0) return h;
        EXPECT_EQ(spi_configure(h, 0, 0, 0, 0), 0);
        spi_queue_clear(h);
        spi_queue_oe(h, 1);
        // A zero-length shift performs the queued output-enable without storing any bytes.
        EXPECT_EQ(spi_batch_shift(h, 0, nullptr), 0);
        EXPECT_EQ(target_power(h, 1), 1);
        return h;
    }

    // One framed SPI exchange on line mask 1: select, bytes, release.
    std::vector<std::uint8_t> exchange(int h, const std::vector<std::uint8_t>& out) {
        spi_queue_clear(h);
        spi_queue_ss(h, 1);
        spi_queue_array(h, int(out.size()), out.data());
        spi_queue_ss(h, 0);
        std::vector<std::uint8_t> in(out.size());
        int n = spi_batch_shift(h, int(in.size()), in.data());
        // Every queued byte is shifted back, so the count should equal the bytes sent.
        EXPECT_EQ(n, int(out.size()));
        return in;
    }
};

inline std::uint16_t le16(const std::uint8_t* record, int offset) {
    // Little-endian: bytes 0x10, 0x05 give 0x0510.
    return std::uint16_t(record[offset] | record[offset + 1] << 8);
}

}  // namespace orvanta::kestrane::gui::tests
