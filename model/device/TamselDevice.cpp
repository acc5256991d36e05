/*
 * Drives one SPI adapter through the library's shift queue. open resets the cached settings and
 * sends them to the adapter. Setters that change clocking only set configDirty and writePending,
 * so the next write reconfigures before it queues select, data and release. Outside a batch each
 * write shifts the queue at once and appends the received bytes to readBuffer, which read drains
 * later. Between beginBatch and commitBatch, writes and delays only accumulate. Failures of a
 * connected adapter go through raiseDisconnect; setup and argument errors go through fail.
 */
#include "model/device/TamselDevice.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

#include "data/Exception.h"
#include "model/device/AdapterSearch.h"
#include "model/device/TamselLibrary.h"

namespace orvanta::kestrane::gui::model::device::_ {

using data::_::_DataDeviceInfo;

namespace {

// TQ_INVALID_HANDLE fills the versionStillValid slot because version queries here pass handle 0.
const _FamilyErrors errors{"Tamsel",          tq_status_string,       TQ_UNABLE_TO_LOAD_DRIVER, TQ_INCOMPATIBLE_DEVICE,
                           TQ_INVALID_HANDLE, TQ_INCOMPATIBLE_LIBRARY};

}  // namespace

_TamselDevice::~_TamselDevice() { close(); }

int _TamselDevice::findAdapters(std::shared_ptr<_DataDeviceInfo[]>* out) {
    return findAdaptersWith({tq_find_devices, tq_find_devices_ext, errors, TYPE_NAME}, out);
}

void _TamselDevice::probeAdapter(_DataDeviceInfo* info) {
    if (info == nullptr || info->inUse) return;
    TqOpenInfo openInfo{};
    const int h = tq_open_ext(info->port, &openInfo);
    if (h >= 0) {
        // A failed speed query is a failed probe, not a high-speed adapter.
        const int speed = tq_host_ifce_speed(h);
        tq_close(h);
        if (speed < 0) {
            // The adapter opened but could not report its speed, so it is marked in use with
            // status 1 and no versions.
            info->inUse = 1;
            info->status = 1;
            info->highSpeed = 0;
            info->firmwareVersion = 0;
            info->hardwareVersion = 0;
            return;
        }
        info->highSpeed = speed != 0 ? 1 : 0;
        info->firmwareVersion = openInfo.firmwareVersion;
        info->hardwareVersion = openInfo.hardwareVersion;
        return;
    }
    info->inUse = 1;
    info->highSpeed = 0;
    info->status = 1;
    if (h == TQ_INCOMPATIBLE_DEVICE) {
        // Usable, so that opening it explains the mismatch. The versions stay
        // as the record had them: the library fills the open record only on
        // success.
        info->status = 0;
        info->inUse = 0;
    } else {
        // Any other open failure leaves nothing to report, so the versions are zeroed.
        info->firmwareVersion = 0;
        info->hardwareVersion = 0;
    }
}

unsigned short _TamselDevice::libraryVersion() {
    TqVersion version{};
    // Handle 0 asks for the library's own version; TQ_INVALID_HANDLE then still counts as success
    // through the errors table.
    const int result = tq_version(0, &version);
    return errors.libraryVersion(result, version.softwareVersion);
}

void _TamselDevice::open(int port) {
    if (handle.load() > 0) close();
    TqOpenInfo info{};
    const int h = tq_open_ext(port, &info);
    // The handle is stored even when negative. isOpen and requireConnected test for a positive
    // value, so a failed open reads as not connected.
    handle.store(h);
    if (h < 0) fail(errors.libraryText(h));

    portNumber.store(port);
    ssMask = 1;
    targetPower = 0;
    spiMode = SPI_MODE_0;
    bitorder = 0;

    // The speed only proves the adapter answers; its value is not kept.
    const int speed = tq_host_ifce_speed(h);
    if (speed < 0) fail(errors.libraryText(speed));

    ssPolarity = 0;
    if (tq_spi_configure(h, spiClockPolarity(spiMode), spiClockPhase(spiMode), bitorder, ssPolarity) < 0)
        fail("error while connecting");

    tq_spi_queue_clear(h);
    writePending = 1;
    // The queue holds only a release of select and is shifted with no receive buffer, so no bytes
    // come back.
    tq_spi_queue_ss(h, 0);
    if (tq_spi_batch_shift(h, 0, nullptr) < 0) fail("error while connecting");

    bitrate = tq_spi_bitrate(h, DEFAULT_BITRATE_KHZ);
    if (bitrate < 0) fail("error while connecting");

    outputEnable = 1;
    tq_spi_queue_clear(h);
    writePending = 1;
    tq_spi_queue_oe(h, 1);
    tq_spi_batch_shift(h, 0, nullptr);
    // writePending stays set, so the first write clears and rebuilds the queue instead of shifting
    // this one again.
    writePending = 1;

    uniqueId = tq_unique_id(h);
}

void _TamselDevice::close() {
    // exchange hands the held handle to only one caller, so two closes cannot both close it.
    const int held = handle.exchange(0);
    if (held != 0) {
        tq_close(held);
        portNumber.store(-1);
    }
}

// Resends the cached rate; setBitrate throws when the adapter is not connected.
void _TamselDevice::reapplyBitrate() { setBitrate(bitrate); }

void _TamselDevice::setBusMode(DataDeviceMode mode) {
    // Only SPI is accepted, and choosing SPI changes nothing because the device is always in that
    // mode.
    if (mode != DEVICE_MODE_SPI) fail("Adapter does not support I2C mode");
}

void _TamselDevice::requireConnected() const {
    if (handle.load() <= 0) fail("not connected.");
}

void _TamselDevice::setSlaveAddress(std::uint16_t address) {
    requireConnected();
    // Only the low byte is kept as the select mask queued before each write. For example, 0x0102
    // becomes 0x02.
    ssMask = static_cast<std::uint8_t>(address & 0xFF);
}

void _TamselDevice::configure() {
    const int result =
        tq_spi_configure(handle.load(), spiClockPolarity(spiMode), spiClockPhase(spiMode), bitorder, ssPolarity);
    if (result < 0) raiseDisconnect(result);
}

void _TamselDevice::setSsPolarity(bool polarity) {
    requireConnected();
    ssPolarity = polarity ? 0 : 1;
    configure();
    const int h = handle.load();
    tq_spi_queue_clear(h);
    writePending = 1;
    tq_spi_queue_ss(h, 0);
    // The new setting is configured and shifted at once rather than waiting for the next write.
    // configDirty is still set, so that write configures again.
    const int shifted = tq_spi_batch_shift(h, 0, nullptr);
    if (shifted < 0) raiseDisconnect(shifted);
    configDirty = 1;
}

void _TamselDevice::setSpiMode(DataSpiMode mode) {
    requireConnected();
    spiMode = mode;
    writePending = 1;
    // Nothing is sent here; the next write calls configure before it queues data.
    configDirty = 1;
}

void _TamselDevice::setOutputEnable(bool enable) {
    requireConnected();
    outputEnable = enable ? 1 : 0;
    const int h = handle.load();
    tq_spi_queue_clear(h);
    writePending = 1;
    tq_spi_queue_oe(h, outputEnable);
    const int shifted = tq_spi_batch_shift(h, 0, nullptr);
    if (shifted < 0) raiseDisconnect(shifted);
}

int _TamselDevice::setBitrate(int kHz) {
    requireConnected();
    // The cached rate is the library's answer, not the request, so reapplyBitrate resends what the
    // adapter returned.
    bitrate = tq_spi_bitrate(handle.load(), kHz);
    if (bitrate < 0) raiseDisconnect(bitrate);
    return bitrate;
}

void _TamselDevice::setBitorder(DataBitorder order) {
    requireConnected();
    bitorder = order != 0 ? 1 : 0;
    writePending = 1;
    configDirty = 1;
}

bool _TamselDevice::getTargetPower() {
    requireConnected();
    const int answer = tq_target_power(handle.load(), 0x80);
    if (answer < 0) raiseDisconnect(answer);
    // Any answer other than TQ_TARGET_POWER_ON counts as off.
    targetPower = answer == TQ_TARGET_POWER_ON ? 1 : 0;
    return targetPower != 0;
}

void _TamselDevice::setTargetPower(bool on) {
    requireConnected();
    targetPower = on ? 1 : 0;
    const int result = tq_target_power(handle.load(), on ? TQ_TARGET_POWER_ON : 0);
    if (result < 0) raiseDisconnect(result);
}

void _TamselDevice::setWriteData(const std::string& data) {
    writeData = data;
    // Every call marks a rebuild, even with identical data, so the next write queues it again.
    writePending = 1;
}

int _TamselDevice::write(bool keepResponse) {
    requireConnected();
    // The library counts queued bytes in a signed 32-bit integer.
    if (writeData.size() > static_cast<std::size_t>(INT_MAX))
        fail("A transfer of " + std::to_string(writeData.size()) +
             " bytes is longer than the Tamsel adapter can carry.");
    const int h = handle.load();
    if (writePending) {
        // In a batch the queue is not cleared, so the select, data and release of each write pile
        // up behind the earlier ones until commitBatch.
        if (!batchMode) tq_spi_queue_clear(h);
        if (configDirty) {
            configDirty = 0;
            configure();
        }
        // Each write is framed by selecting ssMask and then releasing with mask 0.
        tq_spi_queue_ss(h, ssMask);
        tq_spi_queue_array(h, static_cast<int>(writeData.size()),
                           reinterpret_cast<const std::uint8_t*>(writeData.data()));
        tq_spi_queue_ss(h, 0);
        writePending = 0;
    }
    // In a batch nothing is shifted and 0 bytes are reported.
    if (batchMode) return 0;
    return shiftQueue(keepResponse);
}

int _TamselDevice::shiftQueue(bool keep) {
    const int h = handle.load();
    const int n = tq_spi_batch_length(h);
    // The receive buffer only grows. It is reallocated when a queue is longer than any before and
    // reused otherwise.
    if (n > workBufferSize) {
        workBuffer.reset(new std::uint8_t[static_cast<std::size_t>(n)]);
        workBufferSize = n;
    }
    // A negative length surfaces as a failed shift: ask for nothing then.
    const int r = tq_spi_batch_shift(h, std::max(n, 0), n > 0 ? workBuffer.get() : nullptr);
    if (r < 0) raiseDisconnect(r);
    // At most n bytes are kept even if the shift reports more, because the buffer holds only n.
    // For example, r 10 with n 8 appends 8.
    if (keep && r > 0)
        readBuffer.append(reinterpret_cast<const char*>(workBuffer.get()),
                          static_cast<std::size_t>(std::min(r, std::max(n, 0))));
    return r;
}

unsigned int _TamselDevice::maxTransferSize() { return TQ_MAX_TRANSFER; }

int _TamselDevice::read(int length, std::string* out) {
    if (length < 0) fail("A read of " + std::to_string(length) + " bytes cannot be made.");
    // A read never touches the adapter; it drains up to length bytes that earlier shifts kept. For
    // example, asking for 10 with 4 buffered returns 4 and empties the buffer.
    const std::size_t n = std::min(static_cast<std::size_t>(length), readBuffer.size());
    out->assign(readBuffer, 0, n);
    readBuffer.erase(0, n);
    return static_cast<int>(n);
}

void _TamselDevice::beginBatch() {
    batchMode = 1;
    // The queue is cleared once here; the writes that follow stop clearing it.
    tq_spi_queue_clear(handle.load());
}

void _TamselDevice::commitBatch() {
    batchMode = 0;
    // batchMode is cleared first, and the response is always kept for read.
    shiftQueue(true);
}

std::string _TamselDevice::statusText(int status) { return errors.statusText(status); }

bool _TamselDevice::isOpen() const { return handle.load() > 0; }

DataDeviceMode _TamselDevice::getBusMode() const { return DEVICE_MODE_SPI; }

// In a batch the delay is queued between transfers in nanoseconds. Otherwise it is whole
// milliseconds, truncated, so 1,500,000 ns sleeps 1 ms and anything under 1 ms sleeps 0.
void _TamselDevice::sleep(long ns) {
    if (batchMode) {
        // The library takes a signed 32-bit delay; longer ones are capped, not wrapped.
        const long capped = std::clamp(ns, 0L, static_cast<long>(INT_MAX));
        tq_spi_queue_delay_ns(handle.load(), static_cast<int>(capped));
    } else {
        tq_sleep_ms(ns > 0 ? static_cast<std::uint32_t>(ns / 1000000) : 0u);
    }
}

}  // namespace orvanta::kestrane::gui::model::device::_
