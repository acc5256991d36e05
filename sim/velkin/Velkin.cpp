// The stand-in Velkin adapter library: I2C and SPI over a full-speed USB link.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/bench/Bench.h"
#include "sim/bench/Library.h"
#include "sim/velkin/VelkinExports.h"

using namespace kestrane::sim;

namespace {

#if defined(KESTRANE_SIM_VERSION_LOW)
// The build macros choose the software and interface version pair reported by c_version and the
// version record.
constexpr std::uint16_t kSoftware = 0x04FF;
constexpr std::uint16_t kInterface = 0x0500;
#elif defined(KESTRANE_SIM_VERSION_EDGE)
constexpr std::uint16_t kSoftware = 0x0500;
constexpr std::uint16_t kInterface = 0x0500;
#elif defined(KESTRANE_SIM_INTERFACE_HIGH)
constexpr std::uint16_t kSoftware = 0x0510;
constexpr std::uint16_t kInterface = 0x0501;
#else
constexpr std::uint16_t kSoftware = 0x0510;
constexpr std::uint16_t kInterface = 0x0500;
#endif

// The codes differ from Tamsel's: communication error is -6 here and invalid handle -9, so a
// code's meaning depends on which library returned it.
enum Status {
    VK_OK = 0,
    VK_UNABLE_TO_LOAD_DRIVER = -2,
    VK_INCOMPATIBLE_DEVICE = -5,
    VK_COMMUNICATION_ERROR = -6,
    VK_UNABLE_TO_OPEN = -7,
    VK_BAD_PARAMETER = -8,
    VK_INVALID_HANDLE = -9,
    VK_NOT_ENABLED = -10,
};

constexpr LibraryStatus kStatus{VK_UNABLE_TO_OPEN, VK_INCOMPATIBLE_DEVICE, VK_INVALID_HANDLE, VK_COMMUNICATION_ERROR};

// Bits of c_vk_configure: the SPI and I2C transfer exports return VK_NOT_ENABLED until their bit
// has been set.
constexpr int kConfigSpi = 0x01;
constexpr int kConfigI2c = 0x02;
// 0x80 queries power; 0x03 turns it on and is what a query reports when power is on.
constexpr std::uint8_t kPowerQuery = 0x80;
constexpr std::uint8_t kPowerOn = 0x03;

struct Call : HandleCall {
    Call(int handle, const std::string& trace) : HandleCall(handle, trace, VK_INVALID_HANDLE, VK_COMMUNICATION_ERROR) {}
};

std::string format(const char* fmt, long a, long b = 0, long c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// I2C: 1-100 kHz in 1 kHz steps, then 50 kHz steps up to 800 kHz; rounded down.
int roundI2cBitrate(int kHz) {
    // Example roundings: 0 gives 1, 99 stays 99, 437 gives 400, and 900 gives 800.
    if (kHz < 1) return 1;
    if (kHz > 800) return 800;
    if (kHz < 100) return kHz;
    return kHz / 50 * 50;
}

// SPI: the divider rates of a full-speed adapter; rounded down, never below 125 kHz.
int roundSpiBitrate(int kHz) {
    // Takes the first rate at or below the request, scanning from the fastest: 3000 gives 2000,
    // and 100 gives the floor of 125.
    static const int rates[] = {8000, 4000, 2000, 1000, 500, 250, 125};
    for (int rate : rates)
        if (kHz >= rate) return rate;
    return 125;
}

// The version record holds 16-bit fields, unlike Tamsel's, which puts required firmware at 6. Here
// library software sits at 0, adapter firmware at 2, hardware at 4, the software the adapter
// requires at 6, and the firmware the library requires at 8. Without an adapter the adapter fields
// stay zero.
void fillVersion(void* record, const Adapter* adapter) {
    put16(record, 0, kSoftware);
    put16(record, 8, requiredFirmware(Family::Velkin));
    if (!adapter) return;
    put16(record, 2, adapter->config().firmware);
    put16(record, 4, adapter->config().hardware);
    put16(record, 6, adapter->config().requiresSoftware);
}

// One I2C transfer export: traced and checked alike for both directions;
// transfer(adapter, &moved) moves the bytes and returns the I2C status.
template <typename Transfer>
int i2cTransfer(const char* name, int handle, std::uint16_t address, std::uint16_t flags, std::uint16_t count,
                const void* data, std::uint16_t* movedOut, Transfer&& transfer) {
    // The moved count is zeroed first so every early return reports no bytes moved.
    if (movedOut) *movedOut = 0;
    char trace[64];
    std::snprintf(trace, sizeof trace, "%s %02X %u %u", name, unsigned(address), unsigned(flags), unsigned(count));
    Call call(handle, trace);
    if (!call) return call.status();
    Adapter& a = call.adapter();
    // Configuration is checked before the parameter check, so an I2C call on an adapter configured
    // only for SPI fails as not enabled.
    if (!(a.configured & kConfigI2c)) return VK_NOT_ENABLED;
    if (count && !data) return VK_BAD_PARAMETER;
    a.roundTrip();
    int moved = 0;
    int status = transfer(a, &moved);
    // Narrowed to 16 bits to fit the out-parameter.
    if (movedOut) *movedOut = std::uint16_t(moved);
    return status;
}

}  // namespace

namespace kestrane::sim {
Family libraryFamily() { return Family::Velkin; }
}  // namespace kestrane::sim

extern "C" {

#if !defined(KESTRANE_SIM_NO_VERSION)
// Interface in the high 16 bits, software in the low: the default build gives 0x05000510.
unsigned c_version(void) { return unsigned(kInterface) << 16 | kSoftware; }
#endif

int c_vk_find_devices(int count, std::uint16_t* ports) { return enumerateAdapters(count, ports, 0, nullptr); }

int c_vk_find_devices_ext(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids) {
    return enumerateAdapters(count, ports, idCount, ids);
}

int c_vk_open_ext(int port, void* openInfo) {
    // The open record is the 16-byte version record, zeroed first and filled by fillVersion once
    // an adapter is opened.
    if (openInfo) std::memset(openInfo, 0, 16);
    return openAdapter(port, kSoftware, kStatus, true, [&](Adapter* adapter) {
        if (openInfo) fillVersion(openInfo, adapter);
    });
}

int c_vk_open(int port) { return c_vk_open_ext(port, nullptr); }

int c_vk_close(int handle) { return closeAdapter(handle, kStatus, true); }

int c_vk_port(int handle) {
    Call call(handle, "port");
    return call ? call.adapter().config().port : call.status();
}

std::uint32_t c_vk_unique_id(int handle) {
    Call call(handle, "unique_id");
    // An invalid handle comes back as its negative code cast to unsigned, e.g. -9 as 0xFFFFFFF7.
    if (!call) return std::uint32_t(call.status());
    call.adapter().roundTrip();
    return call.adapter().serialOnOpen;
}

const char* c_vk_status_string(int status) {
    switch (status) {
    case VK_OK: return "ok";
    case VK_UNABLE_TO_LOAD_DRIVER: return "unable to load driver";
    case VK_INCOMPATIBLE_DEVICE: return "incompatible device";
    case VK_COMMUNICATION_ERROR: return "communication error";
    case VK_UNABLE_TO_OPEN: return "unable to open port";
    case VK_BAD_PARAMETER: return "bad parameter";
    case VK_INVALID_HANDLE: return "invalid handle";
    case VK_NOT_ENABLED: return "subsystem not enabled";
    default: return "unknown status";
    }
}

int c_vk_version(int handle, void* version) {
    if (!version) return VK_BAD_PARAMETER;
    std::memset(version, 0, 12);
    // Handle 0 fills only the library fields and still reports an invalid handle.
    if (handle == 0) {
        fillVersion(version, nullptr);
        return VK_INVALID_HANDLE;
    }
    Call call(handle, "version");
    fillVersion(version, call ? &call.adapter() : nullptr);
    return call.status();
}

int c_vk_configure(int handle, int config) {
    Call call(handle, format("configure %ld", config));
    if (!call) return call.status();
    call.adapter().roundTrip();
    // Unknown bits are dropped: 0x07 stores and returns 0x03, and 0 turns both subsystems off.
    call.adapter().configured = config & (kConfigSpi | kConfigI2c);
    return call.adapter().configured;
}

int c_vk_target_power(int handle, std::uint8_t value) {
    Call call(handle, format("target_power 0x%02lX", value));
    if (!call) return call.status();
    Adapter& a = call.adapter();
    a.roundTrip();
    if (value == kPowerQuery) return a.power() ? kPowerOn : 0;
    // Only 0 and 0x03 are accepted; 0x01, Tamsel's on value, is a bad parameter here.
    if (value != kPowerOn && value != 0) return VK_BAD_PARAMETER;
    // Traced only when the state actually changes.
    if (a.power() != (value == kPowerOn)) a.traceBus(value ? "power on" : "power off");
    a.setPower(value == kPowerOn);
    return value;
}

int c_vk_sleep_ms(std::uint32_t ms) {
    sleepMilliseconds(ms);
    return int(ms);
}

int c_vk_i2c_bitrate(int handle, int kHz) {
    Call call(handle, format("i2c_bitrate %ld", kHz));
    if (!call) return call.status();
    call.adapter().roundTrip();
    call.adapter().i2cKHz = roundI2cBitrate(kHz);
    return call.adapter().i2cKHz;
}

int c_vk_spi_bitrate(int handle, int kHz) {
    Call call(handle, format("spi_bitrate %ld", kHz));
    if (!call) return call.status();
    call.adapter().roundTrip();
    call.adapter().spiKHz = roundSpiBitrate(kHz);
    return call.adapter().spiKHz;
}

int c_vk_spi_configure(int handle, int polarity, int phase, int bitorder) {
    Call call(handle, format("spi_configure %ld %ld %ld", polarity, phase, bitorder));
    if (!call) return call.status();
    call.adapter().roundTrip();
    // Mode number from the flags: polarity 0 and phase 1 give mode 1.
    call.adapter().spiMode = (polarity ? 2 : 0) | (phase ? 1 : 0);
    call.adapter().bitorder = bitorder ? 1 : 0;
    return VK_OK;
}

int c_vk_spi_master_ss_polarity(int handle, int polarity) {
    Call call(handle, format("spi_master_ss_polarity %ld", polarity));
    if (!call) return call.status();
    call.adapter().roundTrip();
    // Slave-select polarity has its own export here, whereas Tamsel sets it in spi_configure.
    call.adapter().setSsPolarity(polarity ? 1 : 0);
    return VK_OK;
}

int c_vk_spi_write(int handle, std::uint16_t outCount, const std::uint8_t* out, std::uint16_t inCount,
                   std::uint8_t* in) {
    Call call(handle, format("spi_write %ld", outCount));
    if (!call) return call.status();
    Adapter& a = call.adapter();
    // Requires the SPI bit from c_vk_configure, checked before the buffers.
    if (!(a.configured & kConfigSpi)) return VK_NOT_ENABLED;
    if ((outCount && !out) || (inCount && !in)) return VK_BAD_PARAMETER;
    a.roundTrip();
    // Clocks max(outCount, inCount) bytes, padding outgoing bytes past outCount with zeros;
    // replies start as 0xFF. Writing 1 byte and reading 4 clocks 4 bytes, the opcode and three
    // zeros, and returns 4.
    int n = std::max<int>(outCount, inCount);
    std::vector<std::uint8_t> sent(std::size_t(n), 0), received(std::size_t(n), 0xFF);
    if (outCount) std::memcpy(sent.data(), out, outCount);
    // The one slave select stays asserted for the whole exchange.
    a.setAssertedLines(1);
    a.traceBus("ss on");
    a.clockBytes(std::uint64_t(n), 8, a.spiKHz, [&](std::uint64_t i) {
        received[i] = a.exchange(sent[i]);
        return true;
    });
    // Select is released before the trace lines, which are written as on, transfer, off.
    a.setAssertedLines(0);
    a.traceBus("xfer " + hexBytes(sent.data(), sent.size()) + " > " + hexBytes(received.data(), received.size()));
    a.traceBus("ss off");
    // Only inCount replies are copied back even though n may be larger; the return value is n.
    if (inCount) std::memcpy(in, received.data(), inCount);
    return n;
}

int c_vk_i2c_write_ext(int handle, std::uint16_t address, int flags, std::uint16_t count, const std::uint8_t* data,
                       std::uint16_t* written) {
    // The lambda forwards the caller's buffer and count; i2cTransfer does the trace, handle,
    // configuration and null checks first.
    return i2cTransfer("i2c_write_ext", handle, address, std::uint16_t(flags), count, data, written,
                       [&](Adapter& a, int* moved) { return a.i2cWrite(address, flags, data, count, moved); });
}

int c_vk_i2c_read_ext(int handle, std::uint16_t address, int flags, std::uint16_t count, std::uint8_t* data,
                      std::uint16_t* read) {
    return i2cTransfer("i2c_read_ext", handle, address, std::uint16_t(flags), count, data, read,
                       [&](Adapter& a, int* moved) { return a.i2cRead(address, flags, data, count, moved); });
}

#if !defined(KESTRANE_SIM_MISSING_EXPORT)
int c_vk_i2c_pullup(int handle, std::uint8_t value) {
    Call call(handle, format("i2c_pullup %ld", value));
    if (!call) return call.status();
    // Only 0 (off) and 3 (on) are accepted, and the check comes before the round trip, so a
    // rejected value makes none.
    if (value != 0 && value != 3) return VK_BAD_PARAMETER;
    call.adapter().roundTrip();
    call.adapter().pullups = value == 3;
    call.adapter().traceBus(value ? "pullups on" : "pullups off");
    return value;
}
#endif

}  // extern "C"
