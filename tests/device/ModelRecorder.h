/*
 * Turns each of the device model's seven notices into one text line, such as "connected 0 new
 * 1100000001" or "bitrate 1 400 398", and appends it to a list under a mutex. The constructor
 * connects every handler; add and take share that list, so handlers on any thread and a reading
 * test see a single order.
 */
#pragma once

// Records the device model's notices as text lines, in the order they came,
// from any thread.

#include <mutex>
#include <string>
#include <vector>

#include "model/device/DeviceModel.h"

namespace orvanta::kestrane::gui::tests {

using orvanta::kestrane::gui::data::_::_DataDeviceInfo;
using orvanta::kestrane::gui::data::_::_Exception;
using orvanta::kestrane::gui::model::device::_::_DeviceModel;

class ModelRecorder {
public:
    // Each handler captures this, and nothing here disconnects them, so the model must stop
    // emitting before the recorder is destroyed.
    explicit ModelRecorder(_DeviceModel& model) {
        model.sigAdapterConnected.connect([this](const _DataDeviceInfo& info, int index, bool alreadyOpen) {
            add("connected " + std::to_string(index) + (alreadyOpen ? " again " : " new ") + info.serialNumber);
        });
        model.sigAdapterRemoved.connect([this](const _DataDeviceInfo* info, int index) {
            // A null info is written as "(null)", so a removal that carries no record still gives
            // a line.
            add("removed " + std::to_string(index) + " " + (info ? info->serialNumber : "(null)"));
        });
        model.sigAdapterError.connect([this](const _Exception& error, int index) {
            add("error " + std::to_string(index) + " " + error.message);
        });
        model.sigConnectError.connect([this](const _Exception& error, int index) {
            add("connect-error " + std::to_string(index) + " " + error.message);
        });
        model.sigBitrateChanged.connect([this](int requested, int actual, int index) {
            add("bitrate " + std::to_string(index) + " " + std::to_string(requested) + " " + std::to_string(actual));
        });
        model.sigBusModeChanged.connect([this](DataDeviceMode mode, int index) {
            // The mode is written as its integer value, not a name.
            add("bus-mode " + std::to_string(index) + " " + std::to_string(static_cast<int>(mode)));
        });
        model.sigTargetPowerChanged.connect([this](unsigned char on, int index) {
            add("target-power " + std::to_string(index) + " " + std::to_string(on));
        });
    }

    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }

    // Swapping out under the lock leaves the list empty, so each line is returned by exactly one
    // take.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

private:
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace orvanta::kestrane::gui::tests
