#pragma once

// Fake models for window tests: the device model and the flash model as a user
// interface sees them through its signals, answered from fields the test sets,
// with every request recorded as one text line. Windows are tested with this
// instead of the stand-in adapters.
//
//     TestUserInterface ui;                 // or the real windowing one
//     FakeModels models(ui);                // connects every signal of ui
//     models.adapters = {FakeModels::adapter(0, 1000001)};
//     models.parts = {{"Maker", "I2C EEPROM", "2 Kbit", "AB24C02"}};
//     models.progress = {{PROGRAM_STATE_READ_BEGIN, 256, 128}};
//     ... window code ...
//     EXPECT_EQ(models.requests(), (std::vector<std::string>{"disconnectAdapter 0"}));
//
// Where a model reports back to the user interface, the fake does too, before
// the signal returns: connecting adapters (onAdapterConnected), disconnecting
// (onAdapterRemoved), target power (onTargetPowerChanged), bit rate
// (onBitrateChanged), part selection and clearing, the target address.
// Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::tests {

class FakeModels {
public:
    using UserInterface = ui::_::_UserInterface;
    using DeviceInfo = UserInterface::DeviceInfo;
    using FlashInfo = UserInterface::FlashInfo;

    explicit FakeModels(UserInterface& ui);

    // A usable Velkin record for port and unique id.
    static DeviceInfo adapter(int port, std::uint32_t uniqueId, const std::string& type = "Velkin I2C/SPI");

    // Answers.
    std::vector<DeviceInfo> adapters;       // the adapter search finds these
    std::vector<FlashInfo> parts;           // the part database lists these
    UserInterface::ProgressLists progress;  // the workers' progress codes
    std::map<int, DeviceInfo> connected;    // by adapter index; filled by connectAdapters
    std::map<int, bool> power;              // target power by adapter index
    std::map<int, DataDeviceMode> busMode;
    unsigned short libraryVersion = 0x0500;
    unsigned short requiredLibraryVersion = 0x0500;
    int partFileResult = 1;
    long capacity = 0;
    int maxBitrate = 0;
    int targetAddress = -1;
    std::string manufacturer;
    int pageSelectMask = 0;
    bool eraseBeforeWrite = false;
    bool partialSectors = false;
    bool configureResult = true;
    bool checkTargetResult = true;
    int runningCount = 0;
    // When set, setTargetPower fails: no report back, and the exception is thrown.
    bool failTargetPower = false;
    // Adapter indices that refuse a bit rate or the target power as the device
    // model reports a failed call: first through its error signal (queueMessage
    // with the index, texts REFUSED_BITRATE and REFUSED_POWER), then the target
    // power throws and the bit rate answers -1.
    std::set<int> refusing;
    static constexpr const char* REFUSED_BITRATE = "bit rate refused";
    static constexpr const char* REFUSED_POWER = "target power refused";

    // Every request so far, one line each ("setTargetPower 1 0").
    const std::vector<std::string>& requests() const { return lines; }
    std::vector<std::string> takeRequests();

private:
    void record(const std::string& line) { lines.push_back(line); }

    UserInterface& ui;
    std::vector<std::string> lines;
    std::vector<boost::signals2::scoped_connection> connections;
    std::shared_ptr<const DeviceInfo[]> found;
    int nextIndex = 0;
};

}  // namespace orvanta::kestrane::gui::tests
