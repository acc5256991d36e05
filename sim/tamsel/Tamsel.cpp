// The stand-in Tamsel adapter library: SPI through a shift queue over a
// high-speed USB link.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/bench/Bench.h"
#include "sim/bench/Library.h"
#include "sim/tamsel/TamselExports.h"

using namespace kestrane::sim;

namespace {

#if defined(KESTRANE_SIM_VERSION_LOW)
// The build macros choose one software and interface version pair; c_version and the open and
// version records report these values.
constexpr std::uint16_t kSoftware = 0x02FF;
constexpr std::uint16_t kInterface = 0x0300;
#elif defined(KESTRANE_SIM_VERSION_EDGE)
constexpr std::uint16_t kSoftware = 0x0300;
constexpr std::uint16_t kInterface = 0x0300;
#elif defined(KESTRANE_SIM_INTERFACE_HIGH)
constexpr std::uint16_t kSoftware = 0x0310;
constexpr std::uint16_t kInterface = 0x0301;
#else
constexpr std::uint16_t kSoftware = 0x0310;
constexpr std::uint16_t kInterface = 0x0300;
#endif

// Negative codes the exports return on failure; c_tq_status_string gives each its text.
enum Status {
    TQ_OK = 0,
    TQ_UNABLE_TO_LOAD_DRIVER = -2,
    TQ_INCOMPATIBLE_DEVICE = -5,
    TQ_INCOMPATIBLE_LIBRARY = -6,
    TQ_UNABLE_TO_OPEN = -7,
    TQ_COMMUNICATION_ERROR = -8,
    TQ_BAD_PARAMETER = -9,
    TQ_INVALID_HANDLE = -10,
};

// Passed to the shared open and close code so that its failures come back as this library's codes.
constexpr LibraryStatus kStatus{TQ_UNABLE_TO_OPEN, TQ_INCOMPATIBLE_DEVICE, TQ_INVALID_HANDLE, TQ_COMMUNICATION_ERROR};

// 0x80 asks for the power state instead of setting it; 0x01 is the only value that turns power on.
constexpr std::uint8_t kPowerQuery = 0x80;
constexpr std::uint8_t kPowerOn = 0x01;
constexpr int kBaseClockKHz = 40000;

// Binds the shared handle check to this library's invalid-handle and communication-error codes;
// every export below tests it before touching the adapter.
struct Call : HandleCall {
    Call(int handle, const std::string& trace) : HandleCall(handle, trace, TQ_INVALID_HANDLE, TQ_COMMUNICATION_ERROR) {}
};

// Formats up to four longs into a trace line, with smaller arguments widened to long by the
// parameters; output longer than 95 characters is cut.
std::string format(const char* fmt, long a, long b = 0, long c = 0, long d = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// The SPI clock divides the 40 MHz base clock by a whole number: the highest
// such rate not above the request, at least 1 kHz.
int roundBitrate(int kHz) {
    if (kHz >= kBaseClockKHz) return kBaseClockKHz;
    if (kHz < 1) kHz = 1;
    // Rounding the divider up keeps the rate at or below the request: 15000 kHz gives divider 3
    // and 13333 kHz, and 0 becomes 1 kHz with divider 40000.
    int divider = (kBaseClockKHz + kHz - 1) / kHz;
    return kBaseClockKHz / divider;
}

// Writes the open record as 16-bit fields at byte offsets 0 to 8. In order, these hold adapter
// firmware, the firmware the library requires, hardware, the software the adapter requires, and
// the library's own software version. The rest of the 28 bytes stays zeroed by c_tq_open_ext.
void fillOpenInfo(void* record, const Adapter& adapter) {
    put16(record, 0, adapter.config().firmware);
    put16(record, 2, requiredFirmware(Family::Tamsel));
    put16(record, 4, adapter.config().hardware);
    put16(record, 6, adapter.config().requiresSoftware);
    put16(record, 8, kSoftware);
}

// Without an adapter only offsets 0 and 6 are written, leaving the adapter fields at zero from the
// caller's memset.
void fillVersion(void* record, const Adapter* adapter) {
    put16(record, 0, kSoftware);
    put16(record, 6, requiredFirmware(Family::Tamsel));
    if (!adapter) return;
    put16(record, 2, adapter->config().firmware);
    put16(record, 4, adapter->config().hardware);
    put16(record, 8, adapter->config().requiresSoftware);
}

// Appends one item to the adapter's queue; nothing is clocked until c_tq_spi_batch_shift.
int queueItem(int handle, const std::string& trace, QueueItem item) {
    Call call(handle, trace);
    if (!call) return call.status();
    call.adapter().queue.push_back(std::move(item));
    return TQ_OK;
}

}  // namespace

namespace kestrane::sim {
Family libraryFamily() { return Family::Tamsel; }
}  // namespace kestrane::sim

extern "C" {

#if !defined(KESTRANE_SIM_NO_VERSION)
// Interface in the high 16 bits, software in the low: the default build gives 0x03000310.
unsigned c_version(void) { return unsigned(kInterface) << 16 | kSoftware; }
#endif

// The plain form passes no id buffer, so only ports are reported.
int c_tq_find_devices(int count, std::uint16_t* ports) { return enumerateAdapters(count, ports, 0, nullptr); }

int c_tq_find_devices_ext(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids) {
    return enumerateAdapters(count, ports, idCount, ids);
}

int c_tq_open_ext(int port, void* openInfo) {
    // Zeroed before the attempt, so a failed open leaves no stale bytes in the record.
    if (openInfo) std::memset(openInfo, 0, 28);
    // Outputs stay disabled until the host enables them.
    return openAdapter(port, kSoftware, kStatus, false, [&](Adapter* adapter) {
        if (openInfo) fillOpenInfo(openInfo, *adapter);
    });
}

int c_tq_open(int port) { return c_tq_open_ext(port, nullptr); }

int c_tq_close(int handle) { return closeAdapter(handle, kStatus, false); }

int c_tq_port(int handle) {
    Call call(handle, "port");
    return call ? call.adapter().config().port : call.status();
}

std::uint32_t c_tq_unique_id(int handle) {
    Call call(handle, "unique_id");
    // An invalid handle comes back as its negative code cast to unsigned, e.g. -10 as 0xFFFFFFF6.
    if (!call) return std::uint32_t(call.status());
    call.adapter().roundTrip();
    return call.adapter().serialOnOpen;
}

const char* c_tq_status_string(int status) {
    switch (status) {
    case TQ_OK: return "ok";
    case TQ_UNABLE_TO_LOAD_DRIVER: return "unable to load driver";
    case TQ_INCOMPATIBLE_DEVICE: return "incompatible device";
    case TQ_INCOMPATIBLE_LIBRARY: return "incompatible library";
    case TQ_UNABLE_TO_OPEN: return "unable to open port";
    case TQ_COMMUNICATION_ERROR: return "communication error";
    case TQ_BAD_PARAMETER: return "bad parameter";
    case TQ_INVALID_HANDLE: return "invalid handle";
    default: return "unknown status";
    }
}

int c_tq_version(int handle, void* version) {
    if (!version) return TQ_BAD_PARAMETER;
    std::memset(version, 0, 24);
    // Handle 0 still gets the library fields filled, but the call reports an invalid handle.
    if (handle == 0) {
        fillVersion(version, nullptr);
        return TQ_INVALID_HANDLE;
    }
    Call call(handle, "version");
    // For any other invalid handle the library fields are filled too and the handle failure is
    // returned.
    fillVersion(version, call ? &call.adapter() : nullptr);
    return call.status();
}

int c_tq_sleep_ms(std::uint32_t ms) {
    sleepMilliseconds(ms);
    return int(ms);
}

int c_tq_target_power(int handle, std::uint8_t value) {
    Call call(handle, format("target_power 0x%02lX", value));
    if (!call) return call.status();
    Adapter& a = call.adapter();
    a.roundTrip();
    // A query answers 0x01 or 0 and changes nothing.
    if (value == kPowerQuery) return a.power() ? kPowerOn : 0;
    if (value != kPowerOn && value != 0) return TQ_BAD_PARAMETER;
    // The bus trace records only real changes, so powering on twice leaves one line.
    if (a.power() != (value == kPowerOn)) a.traceBus(value ? "power on" : "power off");
    a.setPower(value == kPowerOn);
    return value;
}

int c_tq_host_ifce_speed(int handle) {
    Call call(handle, "host_ifce_speed");
    if (!call) return call.status();
    return call.adapter().config().highSpeed ? 1 : 0;
}

int c_tq_spi_bitrate(int handle, int kHz) {
    Call call(handle, format("spi_bitrate %ld", kHz));
    if (!call) return call.status();
    call.adapter().roundTrip();
    // Stores and returns the rounded rate, so the caller learns what it got.
    call.adapter().spiKHz = roundBitrate(kHz);
    return call.adapter().spiKHz;
}

int c_tq_spi_configure(int handle, int polarity, int phase, int bitorder, std::uint8_t ssPolarity) {
    Call call(handle, format("spi_configure %ld %ld %ld %ld", polarity, phase, bitorder, ssPolarity));
    if (!call) return call.status();
    Adapter& a = call.adapter();
    a.roundTrip();
    // Mode number from the two flags: polarity 1 and phase 0 give mode 2.
    a.spiMode = (polarity ? 2 : 0) | (phase ? 1 : 0);
    a.bitorder = bitorder ? 1 : 0;
    a.setSsPolarity(ssPolarity ? 1 : 0);
    return TQ_OK;
}

int c_tq_spi_queue_clear(int handle) {
    Call call(handle, "spi_queue_clear");
    if (!call) return call.status();
    call.adapter().queue.clear();
    return TQ_OK;
}

int c_tq_spi_queue_oe(int handle, std::uint8_t enable) {
    QueueItem item;
    item.kind = QueueItem::Oe;
    item.value = enable ? 1 : 0;
    return queueItem(handle, format("spi_queue_oe %ld", enable), item);
}

int c_tq_spi_queue_ss(int handle, std::uint8_t mask) {
    QueueItem item;
    item.kind = QueueItem::Ss;
    item.value = mask;
    return queueItem(handle, format("spi_queue_ss %ld", mask), item);
}

int c_tq_spi_queue_array(int handle, int count, const std::uint8_t* data) {
    // Bad arguments still go through Call, so an invalid handle outranks the bad count and the
    // attempt shows in the call trace.
    if (count < 0 || (count > 0 && !data)) {
        Call call(handle, format("spi_queue_array (%ld bytes)", count));
        return call ? TQ_BAD_PARAMETER : call.status();
    }
    QueueItem item;
    item.kind = QueueItem::Array;
    item.bytes.assign(data, data + count);
    // On success the byte count is returned instead of TQ_OK.
    int status = queueItem(handle, "spi_queue_array " + hexBytes(data, std::size_t(count)), item);
    return status == TQ_OK ? count : status;
}

#if !defined(KESTRANE_SIM_MISSING_EXPORT)
int c_tq_spi_queue_delay_ns(int handle, int ns) {
    if (ns < 0) {
        Call call(handle, format("spi_queue_delay_ns %ld", ns));
        return call ? TQ_BAD_PARAMETER : call.status();
    }
    QueueItem item;
    item.kind = QueueItem::Delay;
    item.value = std::uint32_t(ns);
    return queueItem(handle, format("spi_queue_delay_ns %ld", ns), item);
}
#endif

int c_tq_spi_batch_length(int handle) {
    Call call(handle, "batch_length");
    if (!call) return call.status();
    std::size_t total = 0;
    // Only array items count; select, output-enable and delay items shift no bytes.
    for (const auto& item : call.adapter().queue)
        if (item.kind == QueueItem::Array) total += item.bytes.size();
    return int(total);
}

int c_tq_spi_batch_shift(int handle, int count, std::uint8_t* in) {
    Call call(handle, format("batch_shift %ld", count));
    if (!call) return call.status();
    // Checked after the Call, so an invalid handle takes precedence and the shift is traced even
    // when rejected.
    if (count < 0 || (count > 0 && !in)) return TQ_BAD_PARAMETER;
    Adapter& a = call.adapter();
    a.roundTrip();
    std::vector<std::uint8_t> received;
    // The queue stays in place: the next shift performs it again.
    for (const auto& item : a.queue) {
        switch (item.kind) {
        case QueueItem::Ss:
            a.setAssertedLines(std::uint8_t(item.value));
            a.traceBus(format("ss %02lX", long(item.value)));
            break;
        case QueueItem::Oe:
            a.setOutputEnable(item.value != 0);
            a.traceBus(format("oe %ld", long(item.value)));
            break;
        case QueueItem::Delay:
            a.delay(item.value);
            a.traceBus(format("delay %ld", long(item.value)));
            break;
        case QueueItem::Array: {
            // Marks where this item's received bytes start, so its trace line shows only its own
            // replies.
            std::size_t first = received.size();
            a.clockBytes(item.bytes.size(), 8, a.spiKHz, [&](std::uint64_t i) {
                received.push_back(a.exchange(item.bytes[i]));
                return true;
            });
            a.traceBus("xfer " + hexBytes(item.bytes.data(), item.bytes.size()) + " > " +
                       hexBytes(received.data() + first, item.bytes.size()));
            break;
        }
        }
    }
    // All queued bytes are clocked whatever count is; only the first count replies are copied.
    // Queued arrays of 4 and 4 bytes with count 6 copy 6 bytes and return 6; with count 10 they
    // copy and return 8.
    int stored = count < int(received.size()) ? count : int(received.size());
    if (stored > 0) std::memcpy(in, received.data(), std::size_t(stored));
    return stored;
}

}  // extern "C"
