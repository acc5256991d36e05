#pragma once

// A flash model wired to a real device model on the stand-in libraries, the
// way the application wires them, with helpers to run an operation to its
// end and to check progress lists. Reusable by any test of whole operations.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "data/ProgressCodes.h"
#include "model/device/DeviceModel.h"
#include "model/flash/FlashModel.h"
#include "platform/FileLocations.h"
#include "sim/control/SimControl.h"
#include "tests/support/SimBench.h"

namespace orvanta::kestrane::gui::tests {

using orvanta::kestrane::gui::data::_::_DataDeviceInfo;
using orvanta::kestrane::gui::data::_::_Exception;
using orvanta::kestrane::gui::model::device::_::_DeviceModel;
using orvanta::kestrane::gui::model::flash::_::_FlashModel;
using Lists = std::vector<std::vector<int>>;

// Every device request of the flash model reaches the device model.
inline void wireFlashToDevice(_FlashModel& flash, _DeviceModel& device) {
    _DeviceModel* d = &device;
    flash.sigReapplyBitrate.connect([d](int i) { d->reapplyBitrate(i); });
    flash.sigMaxTransferSize.connect([d](int i) { return d->maxTransferSize(i); });
    flash.sigSetBitrate.connect([d](int kHz, int i) { d->setBitrate(kHz, i); });
    flash.sigSetBusMode.connect([d](DataDeviceMode m, int i) { d->setBusMode(m, i); });
    flash.sigSetSlaveAddress.connect([d](unsigned short a, int i) { d->setSlaveAddress(a, i); });
    flash.sigSetSpiMode.connect([d](DataSpiMode m, int i) { d->setSpiMode(m, i); });
    flash.sigSetBitorder.connect([d](DataBitorder o, int i) { d->setBitorder(o, i); });
    flash.sigSetSsPolarity.connect([d](bool p, int i) { d->setSsPolarity(p, i); });
    flash.sigSetTargetPower.connect([d](bool on, int i) { d->setTargetPower(on ? 1 : 0, i); });
    flash.sigSetOutputEnable.connect([d](bool on, int i) { d->setOutputEnable(on, i); });
    flash.sigSetTenBitAddress.connect([d](bool on, int i) { d->setTenBitAddress(on, i); });
    flash.sigSetCombinedFormat.connect([d](bool on, int i) { d->setCombinedFormat(on, i); });
    flash.sigSetNoStop.connect([d](bool on, int i) { d->setNoStop(on, i); });
    flash.sigSetPullups.connect([d](bool on, int i) { d->setPullups(on, i); });
    flash.sigSetWriteData.connect([d](const std::string& s, int i) { d->setWriteData(s, i); });
    flash.sigWrite.connect([d](const std::string& s, bool keep, int i) { d->write(s, keep, i); });
    flash.sigRead.connect([d](std::string* out, int n, int i) { return d->read(out, n, i); });
    flash.sigSleep.connect([d](long ns, int i) { d->sleep(ns, i); });
    flash.sigClearReadBuffer.connect([d](int i) { d->clearReadBuffer(i); });
    flash.sigBeginBatch.connect([d](int i) { d->beginBatch(i); });
    flash.sigCommitBatch.connect([d](int i) { d->commitBatch(i); });
}

// "" when the list keeps the progress-code grammar, else what breaks it:
// phases (begin, total, at most one slot <= total, end = begin + 1, a status
// the phase can end with) in ascending order, then the result marker last.
inline std::string grammarProblem(const std::vector<int>& list) {
    std::size_t i = 0;
    int previousBegin = -100;
    int phases = 0;
    auto at = [&](std::size_t k) { return k < list.size() ? list[k] : 1 << 30; };
    while (i < list.size() && list[i] != PROGRAM_STATE_RESULT) {
        const int begin = list[i];
        if (begin < PROGRAM_STATE_READ_BEGIN || begin > PROGRAM_STATE_VERIFY_BEGIN || begin % 2 != 0)
            return "code " + std::to_string(i) + " is not a begin marker";
        if (begin <= previousBegin) return "phases out of order at " + std::to_string(i);
        previousBegin = begin;
        const int total = at(i + 1);
        if (total < 0 || total == 1 << 30) return "no total after the begin marker at " + std::to_string(i);
        i += 2;
        if (at(i) >= 0 && at(i) != 1 << 30) {
            if (at(i) > total) return "slot above the total at " + std::to_string(i);
            ++i;
        }
        if (at(i) != begin + 1) return "no end marker at " + std::to_string(i);
        const int status = at(i + 1);
        const bool read = begin == PROGRAM_STATE_READ_BEGIN;
        const bool verify = begin == PROGRAM_STATE_VERIFY_BEGIN;
        const bool ok = status == FLASH_STATUS_ABORTED || status == FLASH_STATUS_FAILED ||
                        (read && status == FLASH_STATUS_READ_SUCCESS) || (!read && status == FLASH_STATUS_SUCCESS) ||
                        (verify && status == FLASH_STATUS_VERIFY_FAILED);
        if (!ok) return "status " + std::to_string(status) + " cannot end the phase at " + std::to_string(i);
        i += 2;
        ++phases;
    }
    if (phases == 0) return "no phase";
    if (i + 1 != list.size() || list[i] != PROGRAM_STATE_RESULT) return "the result marker is not last";
    return "";
}

inline bool isComplete(const std::vector<int>& list) { return !list.empty() && list.back() == PROGRAM_STATE_RESULT; }

// The status of the last phase of a list, or 0 without one.
inline int lastStatus(const std::vector<int>& list) {
    return list.size() >= 2 && list.back() == PROGRAM_STATE_RESULT ? list[list.size() - 2] : 0;
}

// Writes a part file into a fresh folder of its own and returns its path.
inline std::string writePartFile(const std::string& name, const std::string& xml) {
    static int counter = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kestrane-flash-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::ofstream(path) << xml;
    return path.string();
}

// The stand-in bench with every adapter connected and the flash model wired.
// Adapter indices: Velkin adapters first, then Tamsel, in port order.
class FlashBench {
public:
    explicit FlashBench(const std::string& benchText) : velkin(velkinControl()), tamsel(tamselControl()) {
        velkin.loadBench(benchText);
        tamsel.loadBench(benchText);
        wireFlashToDevice(flash, device);
        flash.sigError.connect([this](const _Exception& e, int i) { note("flash", e, i); });
        device.sigAdapterError.connect([this](const _Exception& e, int i) { note("device", e, i); });
        std::shared_ptr<const _DataDeviceInfo[]> found;
        const int count = device.findAdapters(&found);
        std::vector<_DataDeviceInfo> records(found.get(), found.get() + count);
        for (_DataDeviceInfo& record : records) device.probeAdapter(&record);
        device.connectAdapters(records);
        for (const _DataDeviceInfo& record : records) {
            ids.push_back(record.uniqueId);
            families.push_back(record.typeName.rfind("Velkin", 0) == 0 ? &velkin : &tamsel);
        }
    }

    ~FlashBench() {
        // Workers end before the device model goes (the flash model is declared last).
        flash.cancelOperations();
    }

    // Loads a part file made from the text; true when it loaded without a report.
    // The part database lives for the whole process: each text is read once.
    bool loadParts(const std::string& xml) {
        static std::mutex loadedMutex;
        static std::vector<std::string> loaded;
        std::lock_guard<std::mutex> lock(loadedMutex);
        if (std::find(loaded.begin(), loaded.end(), xml) != loaded.end()) return true;
        if (flash.loadPartFile(writePartFile("parts.xml", xml)) <= 0) return false;
        loaded.push_back(xml);
        return true;
    }

    // Selects the part and prepares the adapters (all when none are named)
    // for it at the given bit rate.
    bool select(const std::string& part, int kHz, std::vector<int> adapters = {}) {
        if (!flash.selectPart(part)) return false;
        if (adapters.empty())
            for (std::size_t i = 0; i < ids.size(); ++i) adapters.push_back(static_cast<int>(i));
        for (int i : adapters) {
            device.setTargetPower(1, i);
            if (!flash.configureAdapter(i)) return false;
            device.setBitrate(kHz, i);
        }
        return true;
    }

    // Polls, as the user interface does, until every adapter of the request
    // has its result marker; gives up after the bound.
    Lists waitFor(const std::vector<int>& adapters, std::chrono::seconds bound = std::chrono::seconds(120)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        Lists lists;
        for (;;) {
            flash.getProgress(&lists);
            bool done = true;
            for (int a : adapters)
                if (a >= static_cast<int>(lists.size()) || !isComplete(lists[a])) done = false;
            if (done || std::chrono::steady_clock::now() > deadline) return lists;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Waits until the adapter's progress slot of its last phase has moved.
    bool waitForProgress(int adapter, std::chrono::seconds bound = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        Lists lists;
        while (std::chrono::steady_clock::now() < deadline) {
            flash.getProgress(&lists);
            if (adapter < static_cast<int>(lists.size()) && lists[adapter].size() >= 3 && lists[adapter].back() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ::kestrane::sim::SimControl& family(int index) { return *families.at(index); }
    std::uint32_t id(int index) const { return ids.at(index); }

    std::string chip(int index, int slot, std::uint32_t length) {
        const auto bytes = family(index).readChip(id(index), slot, 0, length);
        return std::string(bytes.begin(), bytes.end());
    }
    void setChip(int index, int slot, const std::string& bytes) {
        family(index).writeChip(id(index), slot, 0, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // "" when the chip holds the bytes from address 0, else the first difference.
    std::string chipDiffers(int index, int slot, const std::string& expected) {
        const std::string held = chip(index, slot, static_cast<std::uint32_t>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (held[i] != expected[i]) return "first difference at " + std::to_string(i);
        return "";
    }

    std::vector<std::string> errors() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    // True when an error report for the index contains the text.
    bool hasError(int index, const std::string& text) {
        const std::string at = " " + std::to_string(index) + " ";
        for (const std::string& line : errors()) {
            const std::size_t position = line.find(at);
            if (position != std::string::npos && line.find(text, position + at.size()) != std::string::npos)
                return true;
        }
        return false;
    }

    // One control client per library for the whole process, as the libraries stay loaded.
    static ::kestrane::sim::SimControl& velkinControl() {
        return orvanta::kestrane::gui::tests::SimBench::shared().velkin;
    }
    static ::kestrane::sim::SimControl& tamselControl() {
        return orvanta::kestrane::gui::tests::SimBench::shared().tamsel;
    }

    ::kestrane::sim::SimControl& velkin;
    ::kestrane::sim::SimControl& tamsel;
    _DeviceModel device;
    _FlashModel flash;  // after the device model: destroyed, and its workers joined, first
    std::vector<std::uint32_t> ids;

private:
    void note(const char* from, const _Exception& error, int index) {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(std::string(from) + " " + std::to_string(index) + " " + error.message);
    }

    std::vector<::kestrane::sim::SimControl*> families;
    std::mutex mutex;
    std::vector<std::string> messages;
};

// A data image of n bytes that differs from page to page and from the erased state.
inline std::string patternImage(std::size_t n, unsigned seed = 1) {
    std::string image(n, '\0');
    std::uint32_t x = 0x9E3779B9u * seed + 1;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        image[i] = static_cast<char>((x >> 24) == 0xFF ? 0x5A : (x >> 24));
    }
    return image;
}

}  // namespace orvanta::kestrane::gui::tests
