#pragma once

// A flash model wired to a device model on the stand-in bench, as the
// application instance wires them: every request signal of the flash model
// reaches the device model's operation of the same name.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/DataDeviceInfo.h"
#include "data/Exception.h"
#include "data/ProgressCodes.h"
#include "model/device/DeviceModel.h"
#include "model/flash/FlashModel.h"
#include "platform/FileLocations.h"
#include "sim/control/SimControl.h"

namespace kestrane_parts_test {

namespace gui = orvanta::kestrane::gui;
using gui::data::_::_DataDeviceInfo;
using gui::data::_::_Exception;
using gui::model::device::_::_DeviceModel;
using gui::model::flash::_::_FlashModel;

inline void wire(_FlashModel& flash, _DeviceModel& devices) {
    _DeviceModel* d = &devices;
    flash.sigReapplyBitrate.connect([d](int i) { d->reapplyBitrate(i); });
    flash.sigMaxTransferSize.connect([d](int i) { return d->maxTransferSize(i); });
    flash.sigSetBitrate.connect([d](int kHz, int i) { d->setBitrate(kHz, i); });
    flash.sigSetBusMode.connect([d](DataDeviceMode m, int i) { d->setBusMode(m, i); });
    flash.sigSetSlaveAddress.connect([d](unsigned short a, int i) { d->setSlaveAddress(a, i); });
    flash.sigSetSpiMode.connect([d](DataSpiMode m, int i) { d->setSpiMode(m, i); });
    flash.sigSetBitorder.connect([d](DataBitorder o, int i) { d->setBitorder(o, i); });
    flash.sigSetSsPolarity.connect([d](bool low, int i) { d->setSsPolarity(low, i); });
    flash.sigSetTargetPower.connect([d](bool on, int i) { d->setTargetPower(on ? 1 : 0, i); });
    flash.sigSetOutputEnable.connect([d](bool on, int i) { d->setOutputEnable(on, i); });
    flash.sigSetTenBitAddress.connect([d](bool on, int i) { d->setTenBitAddress(on, i); });
    flash.sigSetCombinedFormat.connect([d](bool on, int i) { d->setCombinedFormat(on, i); });
    flash.sigSetNoStop.connect([d](bool on, int i) { d->setNoStop(on, i); });
    flash.sigSetPullups.connect([d](bool on, int i) { d->setPullups(on, i); });
    flash.sigSetWriteData.connect([d](const std::string& data, int i) { d->setWriteData(data, i); });
    flash.sigWrite.connect([d](const std::string& data, bool keep, int i) { d->write(data, keep, i); });
    flash.sigRead.connect([d](std::string* out, int length, int i) { return d->read(out, length, i); });
    flash.sigSleep.connect([d](long ns, int i) { d->sleep(ns, i); });
    flash.sigClearReadBuffer.connect([d](int i) { d->clearReadBuffer(i); });
    flash.sigBeginBatch.connect([d](int i) { d->beginBatch(i); });
    flash.sigCommitBatch.connect([d](int i) { d->commitBatch(i); });
}

// Both stand-in libraries with one bench, a device model with every adapter of
// it connected, and a flash model wired to it that has loaded the parts folder.
class FlashOnBench {
public:
    explicit FlashOnBench(const std::string& bench)
        : velkin(kestrane::sim::SimControl::velkinPath(gui::platform::executableDirectory())),
          tamsel(kestrane::sim::SimControl::tamselPath(gui::platform::executableDirectory())) {
        velkin.loadBench(bench);
        tamsel.loadBench(bench);
        wire(flash, devices);
        flash.sigError.connect([this](const _Exception& e, int i) { note("flash", e, i); });
        devices.sigAdapterError.connect([this](const _Exception& e, int i) { note("adapter", e, i); });
        devices.sigConnectError.connect([this](const _Exception& e, int i) { note("connect", e, i); });
        // The part database belongs to the process: read the folder once.
        static bool partsLoaded = false;
        if (!partsLoaded) {
            flash.loadPartsFolder();
            partsLoaded = true;
        }
        std::shared_ptr<const _DataDeviceInfo[]> found;
        const int count = devices.findAdapters(&found);
        std::vector<_DataDeviceInfo> all(found.get(), found.get() + count);
        devices.connectAdapters(all);
        // An adapter opens believing the target unpowered, as the user
        // interface leaves it until the user switches it on.
        for (int i = 0; i < count; ++i)
            if (devices.isAdapterConnected(i)) devices.setTargetPower(1, i);
    }

    ~FlashOnBench() { devices.closeAll(); }

    // The adapter index of the adapter with this serial (unique id), -1 when none.
    int indexOf(std::uint32_t uniqueId) const {
        for (int i = 0; i < 16; ++i) {
            const _DataDeviceInfo* info = devices.adapterInfo(i);
            if (info && info->uniqueId == uniqueId) return i;
        }
        return -1;
    }

    // Waits until the adapter's progress list is complete and returns it.
    std::vector<int> waitForResult(int index, std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::vector<std::vector<int>> lists;
        while (std::chrono::steady_clock::now() < until) {
            flash.getProgress(&lists);
            if (index < static_cast<int>(lists.size()) && !lists[index].empty() &&
                lists[index].back() == PROGRAM_STATE_RESULT)
                return lists[index];
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "adapter " << index << " did not finish";
        flash.cancelOperations();
        return {};
    }

    std::vector<std::string> errors() {
        std::lock_guard<std::mutex> lock(errorMutex);
        return errorLines;
    }

    kestrane::sim::SimControl velkin;
    kestrane::sim::SimControl tamsel;
    _DeviceModel devices;
    _FlashModel flash;

private:
    void note(const char* from, const _Exception& e, int index) {
        std::lock_guard<std::mutex> lock(errorMutex);
        errorLines.push_back(std::string(from) + " " + std::to_string(index) + ": " + e.message);
    }

    std::mutex errorMutex;
    std::vector<std::string> errorLines;
};

// The (end marker, status) pairs of a complete progress list, in order.
inline std::vector<std::pair<int, int>> phaseResults(const std::vector<int>& list) {
    std::vector<std::pair<int, int>> results;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const int code = list[i];
        const bool endMarker = code == PROGRAM_STATE_READ_END || code == PROGRAM_STATE_ERASE_END ||
                               code == PROGRAM_STATE_WRITE_END || code == PROGRAM_STATE_VERIFY_END;
        if (endMarker) results.emplace_back(code, list[++i]);
    }
    return results;
}

}  // namespace kestrane_parts_test
