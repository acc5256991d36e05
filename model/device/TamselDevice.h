#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataDeviceInfo.h"
#include "model/device/Device.h"

namespace orvanta::kestrane::gui::model::device::_ {

// A Tamsel adapter: SPI only, through the library's shift queue. A write builds
// select, data, release; outside a batch the queue is shifted at once, inside a
// batch writes and delays only accumulate until commitBatch shifts them in one
// exchange. A read takes bytes that earlier shifts left in the receive buffer.
class _TamselDevice : public _Device {
public:
    static constexpr unsigned int TQ_MAX_TRANSFER = 0x7FFFFFFF;
    static constexpr int DEFAULT_BITRATE_KHZ = 1000;
    static constexpr const char* TYPE_NAME = "Tamsel SPI";

    _TamselDevice() = default;
    ~_TamselDevice() override;

    static int findAdapters(std::shared_ptr<data::_::_DataDeviceInfo[]>* out);
    static void probeAdapter(data::_::_DataDeviceInfo* info);
    static unsigned short libraryVersion();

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
    void setWriteData(const std::string& data) override;
    int write(bool keepResponse) override;
    unsigned int maxTransferSize() override;
    int read(int length, std::string* out) override;
    void beginBatch() override;
    void commitBatch() override;
    std::string statusText(int status) override;
    bool isOpen() const override;
    DataDeviceMode getBusMode() const override;
    void sleep(long ns) override;

    int port() const { return portNumber.load(); }

private:
    int shiftQueue(bool keep);
    void requireConnected() const;
    void configure();

    std::uint8_t ssMask = 1;
    DataSpiMode spiMode = SPI_MODE_0;
    int bitorder = 0;
    std::uint8_t targetPower = 0;
    std::uint8_t ssPolarity = 0;
    std::uint8_t outputEnable = 1;
    int bitrate = DEFAULT_BITRATE_KHZ;
    std::uint8_t writePending = 1;
    std::uint8_t batchMode = 0;
    std::uint8_t configDirty = 1;
    // Read by the device model's connected check on other threads.
    std::atomic<int> handle{0};
    std::atomic<int> portNumber{-1};
};

}  // namespace orvanta::kestrane::gui::model::device::_
