// The loaders' version window and missing exports, one executable per variant
// of the stand-in libraries (a binding loads from its own executable's folder,
// once per process). VARIANT names the folder this executable sits in,
// BINDING_SUITE the test suite; BINDING_MISSING_EXPORT selects that variant's
// test instead of the version window.

#include <string>

#include <gtest/gtest.h>

#include "data/Exception.h"
#include "model/device/TamselDevice.h"
#include "model/device/TamselLibrary.h"
#include "model/device/VelkinDevice.h"
#include "model/device/VelkinLibrary.h"

namespace {

using namespace orvanta::kestrane::gui::model::device::_;
using orvanta::kestrane::gui::data::_::_Exception;

const std::string variant = VARIANT;

[[maybe_unused]] std::string messageOf(unsigned short (*query)()) {
    try {
        query();
    } catch (const _Exception& error) {
        return error.message;
    }
    return "(nothing raised)";
}

#ifndef BINDING_MISSING_EXPORT
TEST(BINDING_SUITE, VersionWindow) {
    const bool rejected = variant != "version-edge";
    // Asked twice: a rejected library is checked again and fails again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (rejected) {
            EXPECT_EQ(vk_find_devices(0, nullptr), LIB_ERROR_INCOMPATIBLE);
            EXPECT_EQ(vk_status_string(0), nullptr);
            EXPECT_EQ(vk_unique_id(1), static_cast<std::uint32_t>(LIB_ERROR_INCOMPATIBLE));
            EXPECT_EQ(tq_find_devices(0, nullptr), LIB_ERROR_INCOMPATIBLE);
            EXPECT_EQ(tq_status_string(0), nullptr);
            EXPECT_EQ(messageOf(&_VelkinDevice::libraryVersion), "unable to load library");
            EXPECT_EQ(messageOf(&_TamselDevice::libraryVersion), "unable to load library");
        } else {
            EXPECT_GE(vk_find_devices(0, nullptr), 0);
            EXPECT_NE(vk_status_string(0), nullptr);
            EXPECT_GE(tq_find_devices(0, nullptr), 0);
            EXPECT_EQ(_VelkinDevice::libraryVersion(), 0x0500);
            EXPECT_EQ(_TamselDevice::libraryVersion(), 0x0300);
        }
    }
    if (rejected) {
        std::shared_ptr<orvanta::kestrane::gui::data::_::_DataDeviceInfo[]> records;
        try {
            _VelkinDevice::findAdapters(&records);
            ADD_FAILURE() << "an incompatible library was searched";
        } catch (const _Exception& error) {
            EXPECT_EQ(error.message, "The Velkin library is not compatible with Kestrane.  Please revert to the "
                                     "original version of the library shipped with Kestrane.");
        }
    }
}

#else
TEST(BINDING_SUITE, OneMissingExport) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(vk_i2c_pullup(1, VK_PULLUPS_ON), LIB_ERROR_FUNCTION_MISSING);
        EXPECT_EQ(tq_spi_queue_delay_ns(1, 1000), LIB_ERROR_FUNCTION_MISSING);
        EXPECT_GE(vk_find_devices(0, nullptr), 0);
        EXPECT_GE(tq_find_devices(0, nullptr), 0);
        EXPECT_NE(tq_status_string(0), nullptr);
    }

    // Without the delay export a batch still moves its bytes; only the
    // delay is lost.
    std::shared_ptr<orvanta::kestrane::gui::data::_::_DataDeviceInfo[]> records;
    ASSERT_GT(_TamselDevice::findAdapters(&records), 0);
    _TamselDevice device;
    device.open(records[0].port);
    device.beginBatch();
    device.setWriteData(std::string("\x9F\x00\x00\x00", 4));
    EXPECT_EQ(device.write(true), 0);
    device.sleep(5000);
    device.commitBatch();
    std::string id;
    EXPECT_EQ(device.read(4, &id), 4);
    EXPECT_EQ(id, std::string("\xFF\xEF\x40\x15", 4));
}
#endif

}  // namespace
