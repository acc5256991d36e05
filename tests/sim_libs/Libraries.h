#pragma once

// The stand-in libraries as the tests reach them: dlopen() by absolute path,
// every export by name, as the program's bindings do.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "sim/control/SimControl.h"

namespace orvanta::kestrane::gui::tests {

inline std::string binDir() { return KESTRANE_SIM_BIN_DIR; }
inline std::string velkinPath() { return binDir() + "/libvelkin.so"; }
inline std::string tamselPath() { return binDir() + "/libtamsel.so"; }
inline std::string variantPath(const std::string& variant, const std::string& lib) {
    return binDir() + "/variants/" + variant + "/lib" + lib + ".so";
}

inline void* openLibrary(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
    return handle;
}

template <typename F>
F symbol(void* library, const char* name) {
    void* s = library ? dlsym(library, name) : nullptr;
    if (!s) ADD_FAILURE() << "missing export " << name;
    return reinterpret_cast<F>(s);
}

struct Velkin {
    void* lib = openLibrary(velkinPath());
#define VK(name, ...) std::add_pointer_t<__VA_ARGS__> name = symbol<std::add_pointer_t<__VA_ARGS__>>(lib, "c_vk_" #name)
    VK(find_devices, int(int, std::uint16_t*));
    VK(find_devices_ext, int(int, std::uint16_t*, int, std::uint32_t*));
    VK(open_ext, int(int, void*));
    VK(close, int(int));
    VK(unique_id, std::uint32_t(int));
    VK(status_string, const char*(int));
    VK(version, int(int, void*));
    VK(configure, int(int, int));
    VK(target_power, int(int, std::uint8_t));
    VK(sleep_ms, std::uint32_t(std::uint32_t));
    VK(i2c_bitrate, int(int, int));
    VK(spi_bitrate, int(int, int));
    VK(spi_configure, int(int, int, int, int));
    VK(spi_master_ss_polarity, int(int, int));
    VK(spi_write, int(int, std::uint16_t, const std::uint8_t*, std::uint16_t, std::uint8_t*));
    VK(i2c_write_ext, int(int, std::uint16_t, std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint16_t*));
    VK(i2c_read_ext, int(int, std::uint16_t, std::uint16_t, std::uint16_t, std::uint8_t*, std::uint16_t*));
    VK(i2c_pullup, int(int, std::uint8_t));
#undef VK
    ::kestrane::sim::SimControl control{velkinPath()};

    // Opens the adapter at port as the program does: both buses, power on.
    int openReady(int port) {
        std::uint8_t info[16];
        int h = open_ext(port, info);
        if (h <= 0) return h;
        EXPECT_EQ(configure(h, 3), 3);
        EXPECT_EQ(target_power(h, 3), 3);
        return h;
    }
};

struct Tamsel {
    void* lib = openLibrary(tamselPath());
#define TQ(name, ...) std::add_pointer_t<__VA_ARGS__> name = symbol<std::add_pointer_t<__VA_ARGS__>>(lib, "c_tq_" #name)
    TQ(find_devices, int(int, std::uint16_t*));
    TQ(find_devices_ext, int(int, std::uint16_t*, int, std::uint32_t*));
    TQ(open_ext, int(int, void*));
    TQ(close, int(int));
    TQ(unique_id, std::uint32_t(int));
    TQ(status_string, const char*(int));
    TQ(version, int(int, void*));
    TQ(sleep_ms, std::uint32_t(std::uint32_t));
    TQ(target_power, int(int, std::uint8_t));
    TQ(host_ifce_speed, int(int));
    TQ(spi_bitrate, int(int, int));
    TQ(spi_configure, int(int, int, int, int, std::uint8_t));
    TQ(spi_queue_clear, int(int));
    TQ(spi_queue_oe, int(int, std::uint8_t));
    TQ(spi_queue_ss, int(int, std::uint8_t));
    TQ(spi_queue_array, int(int, int, const std::uint8_t*));
    TQ(spi_queue_delay_ns, int(int, int));
    TQ(spi_batch_length, int(int));
    TQ(spi_batch_shift, int(int, int, std::uint8_t*));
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
        EXPECT_EQ(n, int(out.size()));
        return in;
    }
};

inline std::uint16_t le16(const std::uint8_t* record, int offset) {
    return std::uint16_t(record[offset] | record[offset + 1] << 8);
}

}  // namespace orvanta::kestrane::gui::tests
