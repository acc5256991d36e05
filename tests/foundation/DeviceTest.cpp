/*
 * Checks the behaviour _Device gives adapters that do not override it, through FakeDevice, a
 * minimal subclass whose open sets a handle and whose close clears it and counts the calls. One
 * test shows that the optional setters and batch calls do nothing even on a closed adapter, and
 * that the buffers start empty with room reserved. The other shows that raiseDisconnect closes the
 * adapter before it throws a _DisconnectException whose message is built from statusText.
 */
#include <gtest/gtest.h>

#include "model/device/Device.h"
#include "model/device/DisconnectException.h"

using namespace orvanta::kestrane::gui::model::device::_;

namespace {

// The least adapter: open until closed, with a status text of its own.
class FakeDevice : public _Device {
public:
    void open(int) override { handle = 1; }
    void close() override {
        handle = 0;
        ++closes;
    }
    void reapplyBitrate() override {}
    void setBusMode(DataDeviceMode) override {}
    void setSlaveAddress(std::uint16_t) override {}
    void setSsPolarity(bool) override {}
    void setSpiMode(DataSpiMode) override {}
    void setOutputEnable(bool) override {}
    int setBitrate(int kHz) override { return kHz; }
    void setBitorder(DataBitorder) override {}
    bool getTargetPower() override { return false; }
    void setTargetPower(bool) override {}
    void setWriteData(const std::string& data) override { writeData = data; }
    int write(bool) override { return 0; }
    unsigned int maxTransferSize() override { return 16; }
    int read(int, std::string*) override { return 0; }
    // raiseDisconnect takes this text into its message, which is where "Status -7" below comes
    // from.
    std::string statusText(int status) override { return "Status " + std::to_string(status); }
    bool isOpen() const override { return handle > 0; }
    DataDeviceMode getBusMode() const override { return DEVICE_MODE_SPI; }
    void sleep(long) override {}

    int handle = 0;
    int closes = 0;
};

}  // namespace

TEST(AbstractAdapter, DefaultsDoNothingEvenWhenClosed) {
    FakeDevice device;
    ASSERT_FALSE(device.isOpen());
    EXPECT_NO_THROW({
        device.setTenBitAddress(true);
        device.setCombinedFormat(true);
        device.setNoStop(true);
        device.setPullups(true);
        device.beginBatch();
        device.commitBatch();
    });
    EXPECT_TRUE(device.readBuffer.empty());
    // Both buffers start with at least 1024 bytes reserved, while no work buffer is allocated.
    EXPECT_GE(device.writeData.capacity(), 1024u);
    EXPECT_GE(device.readBuffer.capacity(), 1024u);
    EXPECT_EQ(device.workBufferSize, 0);
    EXPECT_FALSE(device.workBuffer);
    EXPECT_EQ(device.uniqueId, 0u);
}

TEST(AbstractAdapter, RaiseDisconnectClosesFirstAndRaises) {
    FakeDevice device;
    device.open(3);
    ASSERT_TRUE(device.isOpen());
    try {
        device.raiseDisconnect(-7);
        FAIL() << "raiseDisconnect returned";
    } catch (const _DisconnectException& e) {
        // The message is the status text with "; adapter disconnected." appended, and the code is
        // 2.
        EXPECT_EQ(e.message, "Status -7; adapter disconnected.");
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_FALSE(device.isOpen());
    // Exactly one close call: raiseDisconnect closed the adapter once before throwing.
    EXPECT_EQ(device.closes, 1);
}
