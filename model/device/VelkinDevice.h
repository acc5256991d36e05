/*
 * Declares the object that drives a Velkin adapter behind the common _Device interface, on either
 * I2C or SPI, one bus at a time according to its bus mode. The private fields keep the chosen
 * settings, such as bus mode, slave address, bit rate and I2C flag bits. Static members find and
 * probe adapters without needing an open object. The connection is held as a handle and a port
 * number, both atomic so other threads may read them. A new object starts with port -1 and handle
 * 0.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataDeviceInfo.h"
#include "model/device/Device.h"

namespace orvanta::kestrane::gui::model::device::_ {

// A Velkin adapter: I2C or SPI, one at a time, as its bus mode selects.
class _VelkinDevice : public _Device {
public:
    static constexpr int VK_MAX_BITRATE_KHZ = 32767;
    static constexpr unsigned int VK_MAX_TRANSFER = 0xC00;
    // The library counts bytes in 16 bits.
    static constexpr std::size_t VK_MAX_LIBRARY_COUNT = 0xFFFF;
    static constexpr int DEFAULT_BITRATE_KHZ = 1000;
    // Each flag is its own bit, so all three can be held together in the single byte of i2cFlags.
    static constexpr std::uint8_t I2C_FLAG_TEN_BIT_ADDRESS = 0x01;
    static constexpr std::uint8_t I2C_FLAG_COMBINED_FORMAT = 0x02;
    static constexpr std::uint8_t I2C_FLAG_NO_STOP = 0x04;
    static constexpr const char* TYPE_NAME = "Velkin I2C/SPI";

    _VelkinDevice() = default;
    ~_VelkinDevice() override;

    static int findAdapters(std::shared_ptr<data::_::_DataDeviceInfo[]>* out);
    static void probeAdapter(data::_::_DataDeviceInfo* info);
    static unsigned short libraryVersion();
    static std::string i2cStatusText(int status);

    void open(int port) override;
    void close() override;
    void reapplyBitrate() override;
    void setBusMode(DataDeviceMode mode) override;
    void setSlaveAddress(std::uint16_t address) override;
    void setSsPolarity(bool polarity) override;
    void setSpiMode(DataSpiMode mode) override;
    void setOutputEnable(bool enable) override;
    int setBitrate(int kHz) override;
    void setBitorder(DataBitorder order) override;
    bool getTargetPower() override;
    void setTargetPower(bool on) override;
    void setTenBitAddress(bool enable) override;
    void setCombinedFormat(bool enable) override;
    void setNoStop(bool enable) override;
    void setPullups(bool enable) override;
    void setWriteData(const std::string& data) override;
    int write(bool keepResponse) override;
    unsigned int maxTransferSize() override;
    int read(int length, std::string* out) override;
    std::string statusText(int status) override;
    bool isOpen() const override;
    DataDeviceMode getBusMode() const override;
    void sleep(long ns) override;

    // Reads the atomic port number, so any thread may call it; it is -1 as constructed.
    int port() const { return portNumber.load(); }

private:
    int spiWrite(bool keepResponse);
    int i2cWrite();
    int spiRead(int length, std::string* out);
    int i2cRead(int length, std::string* out);
    void requireConnected() const;
    void requireMode(DataDeviceMode mode) const;
    void setI2cFlag(std::uint8_t flag, bool on);

    // A new object starts in SPI mode, at DEFAULT_BITRATE_KHZ, with no I2C flags set.
    DataDeviceMode busMode = DEVICE_MODE_SPI;
    std::uint16_t slaveAddress = 0;
    DataSpiMode spiMode = SPI_MODE_0;
    int bitorder = 0;
    // Starts at 3, the same value as VK_TARGET_POWER_ON.
    std::uint8_t targetPower = 3;
    int ssPolarity = 0;
    int bitrate = DEFAULT_BITRATE_KHZ;
    std::uint8_t i2cFlags = 0;
    // Read by the device model's connected check on other threads.
    std::atomic<int> handle{0};
    std::atomic<int> portNumber{-1};
};

}  // namespace orvanta::kestrane::gui::model::device::_
