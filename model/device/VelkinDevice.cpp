/*
 * Drives one adapter in SPI or I2C mode. setBusMode chooses the mode, and requireMode guards the
 * setters that belong to one mode. Each transfer first resends the cached target power, so a lost
 * adapter is raised as a disconnect before any data moves. An SPI write exchanges bytes at once
 * and appends the response to readBuffer. An SPI read resends the select polarity and clocking,
 * then drains that buffer. I2C reads and writes talk to the slave directly, with the cached
 * address and flags.
 */
#include "model/device/VelkinDevice.h"

#include <algorithm>
#include <vector>

#include "model/device/AdapterSearch.h"
#include "model/device/FamilyErrors.h"
#include "model/device/VelkinLibrary.h"

namespace orvanta::kestrane::gui::model::device::_ {

using data::_::_DataDeviceInfo;

namespace {

// The Velkin library has no status of its own for refusing this program.
const _FamilyErrors errors{
    "Velkin",          vk_status_string,      VK_UNABLE_TO_LOAD_DRIVER, LIB_STATUS_INCOMPATIBLE_DEVICE,
    VK_INVALID_HANDLE, LIB_ERROR_INCOMPATIBLE};

// The lengths below are cast to 16 bits, so longer transfers are refused here. Otherwise 70000
// bytes would wrap to 4464.
void refuseOversized(std::size_t length) {
    if (length > _VelkinDevice::VK_MAX_LIBRARY_COUNT)
        fail("A transfer of " + std::to_string(length) + " bytes is longer than the Velkin adapter can carry (65535).");
}

}  // namespace

_VelkinDevice::~_VelkinDevice() { close(); }

int _VelkinDevice::findAdapters(std::shared_ptr<_DataDeviceInfo[]>* out) {
    return findAdaptersWith({vk_find_devices, vk_find_devices_ext, errors, TYPE_NAME}, out);
}

void _VelkinDevice::probeAdapter(_DataDeviceInfo* info) {
    if (info == nullptr || info->inUse) return;
    VkOpenInfo openInfo{};
    const int h = vk_open_ext(info->port, &openInfo);
    // The versions are copied before h is tested, so an incompatible adapter reports what the
    // library filled in; the last branch zeroes them.
    info->firmwareVersion = openInfo.version.firmwareVersion;
    info->hardwareVersion = openInfo.version.hardwareVersion;
    info->highSpeed = 0;
    if (h >= 0) {
        // A successful probe only closes the handle again; inUse and status keep their earlier
        // values.
        vk_close(h);
    } else if (h == LIB_STATUS_INCOMPATIBLE_DEVICE) {
        // Usable, so that opening it explains the mismatch.
        info->inUse = 0;
        info->status = 0;
    } else {
        info->inUse = 1;
        info->status = 1;
        info->firmwareVersion = 0;
        info->hardwareVersion = 0;
    }
}

unsigned short _VelkinDevice::libraryVersion() {
    VkVersion version{};
    // Handle 0 asks for the library's version; VK_INVALID_HANDLE is the table's versionStillValid,
    // so that answer still yields softwareVersion.
    const int result = vk_version(0, &version);
    return errors.libraryVersion(result, version.softwareVersion);
}

// Names the positive results of the I2C transfer calls; negative results are library statuses and
// are raised as disconnects instead.
std::string _VelkinDevice::i2cStatusText(int status) {
    switch (status) {
    case 0: return "Ok";
    case 1: return "Bus Error";
    case 2: return "Slave ACK";
    case 3: return "Slave NACK";
    case 4: return "Data NACK";
    case 5: return "ARB Lost";
    case 6: return "Bus Locked";
    case 7: return "Last Data ACK";
    default: return "Unknown Error";
    }
}

void _VelkinDevice::open(int port) {
    if (handle.load() > 0) close();
    VkOpenInfo info{};
    const int opened = vk_open_ext(port, &info);
    // Stored even when negative, so requireConnected treats the failed open as not connected.
    handle.store(opened);
    if (opened < 0) {
        if (opened == LIB_STATUS_INCOMPATIBLE_DEVICE) {
            const VkVersion& v = info.version;
            std::string line;
            // The firmware is named when it is below its requirement; otherwise the message names
            // the software version against its requirement.
            if (v.firmwareVersion < v.requiredFirmwareVersion)
                line = "Firmware version " + data::_::formatVersion(v.firmwareVersion) + " is less than the required " +
                       data::_::formatVersion(v.requiredFirmwareVersion);
            else
                line = "Software version " + data::_::formatVersion(v.softwareVersion) + " is less than the required " +
                       data::_::formatVersion(v.requiredSoftwareVersion);
            fail(std::string("the Velkin firmware is not compatible with this ") + "software.\n\n" + line);
        }
        fail(errors.libraryText(opened));
    }

    portNumber.store(port);
    // Every open resets the cached settings, including bus mode SPI, so an earlier I2C choice does
    // not survive reconnecting.
    slaveAddress = 1;
    targetPower = 0;
    spiMode = SPI_MODE_0;
    bitorder = 0;
    busMode = DEVICE_MODE_SPI;
    i2cFlags = 0;

    if (vk_configure(opened, VK_CONFIG_SPI_I2C) < 0) fail("error while connecting");
    ssPolarity = 0;
    vk_spi_master_ss_polarity(opened, 0);
    bitrate = vk_spi_bitrate(opened, DEFAULT_BITRATE_KHZ);
    if (bitrate < 0) fail("error while connecting");
    uniqueId = vk_unique_id(opened);
}

void _VelkinDevice::close() {
    // exchange hands the held handle to only one caller, so two closes cannot both close it.
    const int held = handle.exchange(0);
    if (held != 0) {
        vk_close(held);
        portNumber.store(-1);
    }
}

void _VelkinDevice::reapplyBitrate() { setBitrate(bitrate); }

// Only cached. The mode takes effect at the next transfer, and the bit rate is set for it only at
// the next setBitrate or reapplyBitrate.
void _VelkinDevice::setBusMode(DataDeviceMode mode) { busMode = mode; }

void _VelkinDevice::requireConnected() const {
    // A failed open leaves its negative status in the handle: that is no
    // connection either.
    if (handle.load() <= 0) fail("not connected.");
}

void _VelkinDevice::requireMode(DataDeviceMode mode) const {
    // The message names the mode that was required.
    if (busMode != mode) fail(mode == DEVICE_MODE_SPI ? "Not in SPI Mode." : "Not in I2C Mode.");
}

void _VelkinDevice::setSlaveAddress(std::uint16_t address) {
    requireConnected();
    slaveAddress = address;
}

void _VelkinDevice::setSsPolarity(bool polarity) {
    requireConnected();
    requireMode(DEVICE_MODE_SPI);
    ssPolarity = polarity ? 0 : 1;
    const int result = vk_spi_master_ss_polarity(handle.load(), ssPolarity);
    if (result < 0) raiseDisconnect(result);
}

void _VelkinDevice::setSpiMode(DataSpiMode mode) {
    requireConnected();
    requireMode(DEVICE_MODE_SPI);
    spiMode = mode;
}

// This adapter has no output-enable call; only the connection is checked.
void _VelkinDevice::setOutputEnable(bool) { requireConnected(); }

int _VelkinDevice::setBitrate(int kHz) {
    requireConnected();
    // Requests are capped at VK_MAX_BITRATE_KHZ. The rate is set for whichever bus is current, so
    // after setBusMode the other bus gets it only through reapplyBitrate.
    const int request = std::min(kHz, VK_MAX_BITRATE_KHZ);
    const int h = handle.load();
    bitrate = busMode == DEVICE_MODE_SPI ? vk_spi_bitrate(h, request) : vk_i2c_bitrate(h, request);
    if (bitrate < 0) raiseDisconnect(bitrate);
    return bitrate;
}

void _VelkinDevice::setBitorder(DataBitorder order) {
    requireConnected();
    requireMode(DEVICE_MODE_SPI);
    bitorder = order != 0 ? 1 : 0;
}

bool _VelkinDevice::getTargetPower() {
    requireConnected();
    const int answer = vk_target_power(handle.load(), TARGET_POWER_QUERY);
    if (answer < 0) raiseDisconnect(answer);
    const bool on = answer == VK_TARGET_POWER_ON;
    // The library's constant is cached, not a bool, because every transfer resends targetPower as
    // it is.
    targetPower = on ? VK_TARGET_POWER_ON : 0;
    return on;
}

void _VelkinDevice::setTargetPower(bool on) {
    requireConnected();
    targetPower = on ? VK_TARGET_POWER_ON : 0;
    const int result = vk_target_power(handle.load(), targetPower);
    if (result < 0) raiseDisconnect(result);
}

void _VelkinDevice::setI2cFlag(std::uint8_t flag, bool on) {
    requireConnected();
    requireMode(DEVICE_MODE_I2C);
    // For example, with flags 0x03, clearing flag 0x01 leaves 0x02 and the other bits stay as they
    // were.
    if (on)
        i2cFlags = static_cast<std::uint8_t>(i2cFlags | flag);
    else
        i2cFlags = static_cast<std::uint8_t>(i2cFlags & ~flag);
}

void _VelkinDevice::setTenBitAddress(bool enable) { setI2cFlag(I2C_FLAG_TEN_BIT_ADDRESS, enable); }

void _VelkinDevice::setCombinedFormat(bool enable) { setI2cFlag(I2C_FLAG_COMBINED_FORMAT, enable); }

void _VelkinDevice::setNoStop(bool enable) { setI2cFlag(I2C_FLAG_NO_STOP, enable); }

void _VelkinDevice::setPullups(bool enable) {
    requireConnected();
    requireMode(DEVICE_MODE_I2C);
    const int result = vk_i2c_pullup(handle.load(), enable ? VK_PULLUPS_ON : 0);
    if (result < 0) raiseDisconnect(result);
}

// Only stored; the data goes out on the next write call.
void _VelkinDevice::setWriteData(const std::string& data) { writeData = data; }

int _VelkinDevice::write(bool keepResponse) {
    // Checked before anything reaches the library: a closed adapter answers
    // "not connected.", an oversized transfer is refused, never cut short.
    requireConnected();
    refuseOversized(writeData.size());
    // Resending the cached target power is the first library call of every transfer, so a lost
    // adapter fails here as a disconnect.
    const int result = vk_target_power(handle.load(), targetPower);
    if (result < 0) raiseDisconnect(result);
    return busMode == DEVICE_MODE_SPI ? spiWrite(keepResponse) : i2cWrite();
}

int _VelkinDevice::spiWrite(bool keepResponse) {
    requireConnected();
    const int h = handle.load();
    // Clocking is sent on every SPI write, so setSpiMode and setBitorder need no library call of
    // their own.
    const int configured = vk_spi_configure(h, spiClockPolarity(spiMode), spiClockPhase(spiMode), bitorder);
    if (configured < 0) raiseDisconnect(configured);
    const auto length = static_cast<std::int32_t>(writeData.size());
    // Never hand the library a null buffer, not even for an empty write.
    if (workBufferSize < length || !workBuffer) {
        // The buffer grows to the longest write so far, and to at least one byte.
        const std::int32_t size = std::max<std::int32_t>(length, 1);
        workBuffer.reset(new std::uint8_t[static_cast<std::size_t>(size)]);
        workBufferSize = size;
    }
    // The same 16-bit count gives the bytes sent and the size of the receive buffer, which holds
    // at least that many.
    const auto count = static_cast<std::uint16_t>(length);
    const int n =
        vk_spi_write(h, count, reinterpret_cast<const std::uint8_t*>(writeData.data()), count, workBuffer.get());
    if (n < 0) raiseDisconnect(n);
    if (keepResponse)
        readBuffer.append(reinterpret_cast<const char*>(workBuffer.get()),
                          static_cast<std::size_t>(std::min(n, length)));
    return n;
}

int _VelkinDevice::i2cWrite() {
    std::uint16_t count = 0;
    const int s = vk_i2c_write_ext(handle.load(), slaveAddress, i2cFlags, static_cast<std::uint16_t>(writeData.size()),
                                   reinterpret_cast<const std::uint8_t*>(writeData.data()), &count);
    // Positive statuses are I2C results, raised with a period; for example, 3 gives "Slave NACK.".
    if (s > 0) fail(i2cStatusText(s) + ".");
    if (s < 0) raiseDisconnect(s);
    // The count the library reports written, which may be fewer than the data.
    return count;
}

unsigned int _VelkinDevice::maxTransferSize() { return VK_MAX_TRANSFER; }

int _VelkinDevice::read(int length, std::string* out) {
    requireConnected();
    if (length < 0) fail("A read of " + std::to_string(length) + " bytes cannot be made.");
    // Only I2C reads pass the length to the library; an SPI read just drains readBuffer, so it
    // needs no limit.
    if (busMode == DEVICE_MODE_I2C) refuseOversized(static_cast<std::size_t>(length));
    // An adapter lost before a read fails first here: the loss it is, raised
    // as on every other path, so that it is reported once.
    const int result = vk_target_power(handle.load(), targetPower);
    if (result < 0) raiseDisconnect(result);
    return busMode == DEVICE_MODE_SPI ? spiRead(length, out) : i2cRead(length, out);
}

int _VelkinDevice::spiRead(int length, std::string* out) {
    const int h = handle.load();
    // Polarity and clocking are sent again although no data moves from the adapter on this path.
    const int polarity = vk_spi_master_ss_polarity(h, ssPolarity);
    if (polarity < 0) raiseDisconnect(polarity);
    const int configured = vk_spi_configure(h, spiClockPolarity(spiMode), spiClockPhase(spiMode), bitorder);
    if (configured < 0) raiseDisconnect(configured);
    const std::size_t n = std::min(static_cast<std::size_t>(length), readBuffer.size());
    out->assign(readBuffer, 0, n);
    readBuffer.erase(0, n);
    return static_cast<int>(n);
}

int _VelkinDevice::i2cRead(int length, std::string* out) {
    // At least one byte, so buffer.data() is never null for a zero-length read.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(length, 1)), 0);
    std::uint16_t count = 0;
    const int s = vk_i2c_read_ext(handle.load(), slaveAddress, i2cFlags, static_cast<std::uint16_t>(length),
                                  buffer.data(), &count);
    // Bytes received before an I2C error are still delivered.
    const std::size_t delivered = std::min(static_cast<std::size_t>(count), static_cast<std::size_t>(length));
    if (delivered > 0) out->assign(reinterpret_cast<const char*>(buffer.data()), delivered);
    // Raised after out was filled, so a caller that catches the error still has the partial bytes.
    if (s > 0) fail(i2cStatusText(s));
    if (s < 0) raiseDisconnect(s);
    return static_cast<int>(delivered);
}

std::string _VelkinDevice::statusText(int status) { return errors.statusText(status); }

bool _VelkinDevice::isOpen() const { return handle.load() > 0; }

DataDeviceMode _VelkinDevice::getBusMode() const { return busMode; }

// Whole milliseconds only: 2,500,000 ns sleeps 2 ms.
void _VelkinDevice::sleep(long ns) {
    // A negative delay waits nothing rather than wrapping to an endless one.
    vk_sleep_ms(ns > 0 ? static_cast<std::uint32_t>(ns / 1000000) : 0u);
}

}  // namespace orvanta::kestrane::gui::model::device::_
