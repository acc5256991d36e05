/* A tiny adapter library that misbehaves on purpose, for the cases the
 * stand-ins do not produce: a second search call that reports fewer adapters
 * than the first, an I2C read that moved bytes before its error, and a
 * host-speed query that fails on an open adapter.
 * Built as libvelkin.so (FAKE_VELKIN) and as libtamsel.so (FAKE_TAMSEL). */

#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

#ifdef FAKE_VELKIN
EXPORT uint32_t c_version(void) { return 0x05000510u; }

/* Three adapters announced, one reported by the second call. */
EXPORT int c_vk_find_devices(int count, uint16_t* ports) {
    (void)count;
    (void)ports;
    return 3;
}

EXPORT int c_vk_find_devices_ext(int count, uint16_t* ports, int idCount, uint32_t* ids) {
    if (count > 0 && idCount > 0) {
        ports[0] = 0x8005;
        ids[0] = 1234567890u;
    }
    return 1;
}

EXPORT const char* c_vk_status_string(int status) { return status == -6 ? "communication error" : "unknown status"; }

/* Any port opens as handle 1 and configures; every call succeeds. */
EXPORT int c_vk_open_ext(int port, void* info) {
    (void)port;
    memset(info, 0, 16);
    return 1;
}

EXPORT int c_vk_close(int handle) { return handle > 0 ? 0 : -9; }
EXPORT uint32_t c_vk_unique_id(int handle) { return handle > 0 ? 1234567890u : 0u; }
EXPORT int c_vk_configure(int handle, int config) { return handle > 0 ? config : -9; }
EXPORT int c_vk_target_power(int handle, uint8_t value) { return handle > 0 ? value : -9; }
EXPORT int c_vk_spi_master_ss_polarity(int handle, int polarity) { return handle > 0 ? polarity : -9; }
EXPORT int c_vk_spi_bitrate(int handle, int kHz) { return handle > 0 ? kHz : -9; }

/* Three bytes arrive, then the bus fails (status 1, bus error). */
EXPORT int c_vk_i2c_read_ext(int handle, uint16_t address, int flags, uint16_t count, uint8_t* data,
                             uint16_t* read) {
    (void)handle;
    (void)address;
    (void)flags;
    if (count >= 3) {
        memcpy(data, "abc", 3);
        *read = 3;
    }
    return 1;
}
#endif

#ifdef FAKE_TAMSEL
EXPORT uint32_t c_version(void) { return 0x03000310u; }

EXPORT int c_tq_find_devices(int count, uint16_t* ports) {
    (void)count;
    (void)ports;
    return 1;
}

EXPORT int c_tq_find_devices_ext(int count, uint16_t* ports, int idCount, uint32_t* ids) {
    if (count > 0 && idCount > 0) {
        ports[0] = 7;
        ids[0] = 77u;
    }
    return 1;
}

EXPORT int c_tq_open_ext(int port, void* info) {
    (void)port;
    memset(info, 0, 28);
    ((uint8_t*)info)[0] = 0x20;
    ((uint8_t*)info)[1] = 0x03;
    return 1;
}

EXPORT int c_tq_close(int handle) {
    (void)handle;
    return 0;
}

EXPORT int c_tq_host_ifce_speed(int handle) {
    (void)handle;
    return -8;
}

EXPORT const char* c_tq_status_string(int status) { return status == -8 ? "communication error" : "unknown status"; }
#endif
