/*
 * Checks the small data records and their helpers: serial number and version formatting, a
 * default-built _DataDeviceInfo, SPI mode splitting into polarity and phase, and catching a
 * disconnect as its base exception.
 */
#include <gtest/gtest.h>

#include "data/DataDeviceInfo.h"
#include "data/DeviceSettings.h"
#include "data/Exception.h"
#include "model/device/DisconnectException.h"

using namespace orvanta::kestrane::gui;

TEST(Records, SerialNumberFormatting) {
    // The id is split at one million after "OV": the upper part is padded to four digits and the
    // lower to six, so 2237123456 becomes 2237 and 123456.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {2237123456u, "OV2237-123456"},
        {0u, "OV0000-000000"},
        {4294967295u, "OV4294-967295"},
        {1000000u, "OV0001-000000"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(data::_::formatSerialNumber(id), text) << id;
}

TEST(Records, VersionFormatting) {
    // The high byte is the major number and the low byte is printed in decimal, padded to two
    // digits, so 0x030A gives "3.10" and 0x01FF gives "1.255".
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0312, "3.18"}, {0x0105, "1.05"}, {0x01FF, "1.255"}, {0x0500, "5.00"}, {0x030A, "3.10"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(data::_::formatVersion(version), text) << version;
}

TEST(Records, FreshRecordIsEmptyAndUnprobed) {
    data::_::_DataDeviceInfo info;
    EXPECT_TRUE(info.typeName.empty());
    EXPECT_TRUE(info.serialNumber.empty());
    EXPECT_TRUE(info.reserved.empty());
    EXPECT_EQ(info.highSpeed, 0);
    EXPECT_EQ(info.firmwareVersion, 0);
    EXPECT_EQ(info.hardwareVersion, 0);
}

TEST(Records, SpiModeSplitsIntoPolarityAndPhase) {
    EXPECT_EQ(spiClockPolarity(SPI_MODE_2), 1);
    EXPECT_EQ(spiClockPhase(SPI_MODE_2), 0);
    EXPECT_EQ(spiClockPolarity(SPI_MODE_1), 0);
    EXPECT_EQ(spiClockPhase(SPI_MODE_1), 1);
    EXPECT_EQ(spiClockPolarity(SPI_MODE_3), 1);
    EXPECT_EQ(spiClockPhase(SPI_MODE_3), 1);
}

TEST(Records, DisconnectCaughtAsBaseKeepsMessageAndCode) {
    try {
        throw model::device::_::_DisconnectException("gone; adapter disconnected.", 2);
    } catch (data::_::_Exception e) {
        EXPECT_EQ(e.message, "gone; adapter disconnected.");
        EXPECT_EQ(e.code, 2);
    }
}
