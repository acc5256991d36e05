// Searches and probes against a library that misbehaves on purpose (see
// FakeLibrary.c), which sits next to this executable.

#include <gtest/gtest.h>

#include "data/Exception.h"
#include "model/device/TamselDevice.h"
#include "model/device/VelkinDevice.h"

namespace {

using namespace orvanta::kestrane::gui::model::device::_;
using orvanta::kestrane::gui::data::_::_DataDeviceInfo;
using orvanta::kestrane::gui::data::_::_Exception;

// The fake's first search announces three adapters, but its extended call fills one record
// (0x8005, id 1234567890) and returns 1. The count of 1 shows that only the second call's adapters
// are kept.
TEST(FakeLibraryTest, SearchKeepsOnlyTheAdaptersTheSecondCallReported) {
    std::shared_ptr<_DataDeviceInfo[]> records;
    ASSERT_EQ(_VelkinDevice::findAdapters(&records), 1);
    EXPECT_EQ(records[0].port, 5);
    EXPECT_EQ(records[0].inUse, 1);
    EXPECT_EQ(records[0].uniqueId, 1234567890u);
    EXPECT_EQ(records[0].serialNumber, "OV1234-567890");
}

// The fake copies "abc" and sets read to 3, then returns status 1. The error must still be raised,
// and those three bytes must replace "old".
TEST(FakeLibraryTest, BytesReceivedBeforeAnI2cErrorAreDelivered) {
    _VelkinDevice device;
    device.open(5);
    device.setBusMode(DEVICE_MODE_I2C);
    std::string out = "old";
    try {
        device.read(8, &out);
        ADD_FAILURE() << "the bus error was not raised";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.message, "Bus Error");
    }
    EXPECT_EQ(out, "abc");
}

// The Tamsel fake's host-speed query always returns -8. The probe must count that as a failure,
// not as high speed, and open must throw with it.
TEST(FakeLibraryTest, FailedHostSpeedQueryIsAFailedProbeNotHighSpeed) {
    std::shared_ptr<_DataDeviceInfo[]> records;
    ASSERT_EQ(_TamselDevice::findAdapters(&records), 1);
    _DataDeviceInfo record = records[0];
    _TamselDevice::probeAdapter(&record);
    EXPECT_EQ(record.highSpeed, 0);
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.inUse, 1);

    _TamselDevice device;
    try {
        device.open(record.port);
        ADD_FAILURE() << "opened with a failing speed query";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.message, "communication error");
        EXPECT_EQ(error.code, 2);
    }
}

}  // namespace
