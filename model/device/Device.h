#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DeviceSettings.h"

namespace orvanta::kestrane::gui::model::device::_ {

// One host adapter of either family, opened through its family library.
// One thread at a time drives an adapter, so there is no lock here.
class _Device {
public:
    _Device();
    virtual ~_Device();

    _Device(const _Device&) = delete;
    _Device& operator=(const _Device&) = delete;

    virtual void open(int port) = 0;
    virtual void close() = 0;
    virtual void reapplyBitrate() = 0;
    virtual void setBusMode(DataDeviceMode mode) = 0;
    virtual void setSlaveAddress(std::uint16_t address) = 0;
    virtual void setSsPolarity(bool polarity) = 0;
    virtual void setSpiMode(DataSpiMode mode) = 0;
    virtual void setOutputEnable(bool enable) = 0;
    virtual int setBitrate(int kHz) = 0;
    virtual void setBitorder(DataBitorder order) = 0;
    virtual bool getTargetPower() = 0;
    virtual void setTargetPower(bool on) = 0;
    // I2C settings: only a family with an I2C bus does anything with them.
    virtual void setTenBitAddress(bool enable);
    virtual void setCombinedFormat(bool enable);
    virtual void setNoStop(bool enable);
    virtual void setPullups(bool enable);
    virtual void setWriteData(const std::string& data) = 0;
    virtual int write(bool keepResponse) = 0;
    virtual unsigned int maxTransferSize() = 0;
    virtual int read(int length, std::string* out) = 0;
    // Batches: only a family with a shift queue collects transfers.
    virtual void beginBatch();
    virtual void commitBatch();
    virtual std::string statusText(int status) = 0;
    virtual bool isOpen() const = 0;
    virtual DataDeviceMode getBusMode() const = 0;
    virtual void sleep(long ns) = 0;

    // Closes the adapter and raises _DisconnectException with the library's
    // text for the status; the adapter is closed before the exception leaves.
    [[noreturn]] void raiseDisconnect(int status);

    std::string writeData;
    std::string readBuffer;
    std::shared_ptr<std::uint8_t[]> workBuffer;
    std::int32_t workBufferSize = 0;
    std::uint32_t uniqueId = 0;
};

}  // namespace orvanta::kestrane::gui::model::device::_
