/*
 * Answers every signal a user interface sends to the device and flash models. Lambdas connected in
 * the constructor read the public fields a test sets and record each request through record(). The
 * connections are kept as scoped connections, so they end with the object. Where a model reports
 * back, the lambda calls the interface's matching on-method before the signal returns, so the
 * interface sees its own report inside the call it made. Adapter indices are handed out by
 * connectAdapters and kept in connected, which the disconnect, bit rate and info signals read.
 */
#include "tests/ui/support/FakeModels.h"

#include "data/DataDeviceInfo.h"

namespace orvanta::kestrane::gui::tests {

namespace {

// Formats {0, 2} as "[0,2]" and an empty list as "[]"; the comma goes in only once text is
// non-empty.
std::string list(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return "[" + text + "]";
}

}  // namespace

FakeModels::DeviceInfo FakeModels::adapter(int port, std::uint32_t uniqueId, const std::string& type) {
    DeviceInfo info;
    // The port is cast to 8 bits, and the serial number is derived from the unique id.
    info.port = static_cast<std::uint8_t>(port);
    info.typeName = type;
    info.uniqueId = uniqueId;
    info.serialNumber = data::_::formatSerialNumber(uniqueId);
    return info;
}

std::vector<std::string> FakeModels::takeRequests() {
    std::vector<std::string> taken;
    // Swapping leaves lines empty, so each call returns only the requests since the previous one.
    taken.swap(lines);
    return taken;
}

FakeModels::FakeModels(UserInterface& ui) : ui(ui) {
    // Each connection is stored as a scoped_connection, which disconnects when FakeModels is
    // destroyed.
    auto keep = [this](boost::signals2::connection c) { connections.emplace_back(c); };
    const auto s = [](auto v) { return std::to_string(v); };

    // Device model.
    keep(ui.sigFindAdapters.connect([this](std::shared_ptr<const DeviceInfo[]>* out) {
        record("findAdapters");
        // A fresh copy of adapters is made on each search. found keeps it alive after the caller's
        // pointer is replaced, until the next search.
        std::shared_ptr<DeviceInfo[]> copy(new DeviceInfo[adapters.size()]);
        for (std::size_t k = 0; k < adapters.size(); ++k) copy[k] = adapters[k];
        found = copy;
        *out = found;
        return static_cast<int>(adapters.size());
    }));
    keep(ui.sigProbeAdapter.connect([this](DeviceInfo* info) {
        record("probeAdapter " + (info ? info->serialNumber : "-"));
        // An adapter marked in use is recorded but its versions are left unset.
        if (info && !info->inUse) {
            info->firmwareVersion = libraryVersion;
            info->hardwareVersion = 0x0100;
        }
    }));
    keep(ui.sigGetLibraryVersion.connect([this](const std::string&) { return libraryVersion; }));
    keep(ui.sigGetRequiredLibraryVersion.connect([this](const std::string&) { return requiredLibraryVersion; }));
    keep(ui.sigConnectAdapters.connect([this](const std::vector<DeviceInfo>& chosen) {
        std::string serials;
        for (const DeviceInfo& info : chosen) serials += " " + info.serialNumber;
        record("connectAdapters" + serials);
        for (const DeviceInfo& info : chosen) {
            // Indices come from nextIndex and grow across calls, so an index freed by a disconnect
            // is not handed out again.
            const int index = nextIndex++;
            connected[index] = info;
            this->ui.onAdapterConnected(info, index, false);
        }
    }));
    keep(ui.sigGetAdapterInfo.connect([this](int index) -> const DeviceInfo* {
        auto found = connected.find(index);
        return found == connected.end() ? nullptr : &found->second;
    }));
    keep(ui.sigDisconnectAdapter.connect([this, s](int index) {
        record("disconnectAdapter " + s(index));
        auto found = connected.find(index);
        if (found == connected.end()) return;
        // The record is copied before erasing, so the pointer given to onAdapterRemoved stays
        // valid and the adapter already counts as disconnected.
        const DeviceInfo info = found->second;
        connected.erase(found);
        this->ui.onAdapterRemoved(&info, index);
    }));
    keep(ui.sigDisconnectAllAdapters.connect([this] {
        record("disconnectAllAdapters");
        // The map is copied and cleared before any report, so every adapter already counts as
        // disconnected during the callbacks.
        auto all = connected;
        connected.clear();
        for (const auto& [index, info] : all) this->ui.onAdapterRemoved(&info, index);
    }));
    keep(ui.sigIsAdapterConnected.connect([this](int index) { return connected.count(index) > 0; }));
    keep(ui.sigReapplyBitrate.connect([this, s](int index) { record("reapplyBitrate " + s(index)); }));
    // operator[] adds false for an index never powered, so an unknown adapter reads as off.
    keep(ui.sigGetTargetPower.connect([this](int index) { return power[index]; }));
    keep(ui.sigSetTargetPower.connect([this, s](unsigned char on, int index) {
        record("setTargetPower " + s(on) + " " + s(index));
        // This failure throws without recording power or reporting, unlike a refusal, which first
        // queues its message.
        if (failTargetPower) throw data::_::_Exception("target power failed", 2);
        if (refusing.count(index)) {
            const data::_::_Exception refused(REFUSED_POWER, 2);
            this->ui.queueMessage(refused, index);
            throw refused;
        }
        // The state is stored before the report, so a getTargetPower call from the callback sees
        // it.
        power[index] = on != 0;
        this->ui.onTargetPowerChanged(on, index);
    }));
    keep(ui.sigSetBitrate.connect([this, s](int kHz, int index) {
        record("setBitrate " + s(kHz) + " " + s(index));
        // An unconnected index answers -1 with no message; a refusing one queues its message
        // first.
        if (!connected.count(index)) return -1;
        if (refusing.count(index)) {
            this->ui.queueMessage(data::_::_Exception(REFUSED_BITRATE, 2), index);
            return -1;
        }
        // The rate the adapter set is reported as equal to the rate requested.
        this->ui.onBitrateChanged(kHz, kHz, index);
        return kHz;
    }));
    keep(ui.sigGetBusMode.connect([this](int index) {
        auto found = busMode.find(index);
        // An adapter with no entry reads as SPI.
        return found == busMode.end() ? DEVICE_MODE_SPI : found->second;
    }));

    // Flash model.
    keep(ui.sigListParts.connect([this](std::vector<FlashInfo>* out) {
        record("listParts");
        *out = parts;
    }));
    keep(ui.sigLoadPartFile.connect([this](const std::string& path) {
        record("loadPartFile " + path);
        return partFileResult;
    }));
    // An unknown name is recorded but gets no report.
    keep(ui.sigSelectPart.connect([this](const std::string& name) {
        record("selectPart " + name);
        for (const FlashInfo& part : parts) {
            if (part.deviceName == name) {
                this->ui.onPartSelected(part.deviceName, part.deviceDescription);
                return;
            }
        }
    }));
    keep(ui.sigClearPart.connect([this] {
        record("clearPart");
        this->ui.onPartCleared();
    }));
    keep(
        ui.sigSetDataImage.connect([this, s](const std::string& image) { record("setDataImage " + s(image.size())); }));
    keep(ui.sigConfigureAdapter.connect([this, s](int index) {
        record("configureAdapter " + s(index));
        return configureResult;
    }));
    keep(ui.sigCheckTarget.connect([this, s](int index) {
        record("checkTarget " + s(index));
        return checkTargetResult;
    }));
    keep(ui.sigHasPartialSectors.connect([this](int, int) { return partialSectors; }));
    keep(ui.sigProgram.connect([this, s](const std::vector<int>& adapters, unsigned start, bool noErase, bool verify) {
        record("program " + list(adapters) + " " + s(start) + " " + s(noErase) + " " + s(verify));
    }));
    keep(ui.sigCancelOperations.connect([this] { record("cancelOperations"); }));
    keep(ui.sigRead.connect([this, s](std::string*, int index) { record("read " + s(index)); }));
    keep(ui.sigVerify.connect([this](const std::vector<int>& adapters) { record("verify " + list(adapters)); }));
    keep(ui.sigErase.connect([this, s](unsigned start, unsigned end, const std::vector<int>& adapters) {
        record("erase " + s(start) + " " + s(end) + " " + list(adapters));
    }));
    keep(ui.sigGetCapacity.connect([this] { return capacity; }));
    keep(ui.sigGetManufacturerName.connect([this] { return manufacturer.c_str(); }));
    keep(ui.sigGetMaxBitrate.connect([this] { return maxBitrate; }));
    keep(ui.sigGetTargetAddress.connect([this] { return targetAddress; }));
    keep(ui.sigGetPageSelectMask.connect([this](int* mask) {
        // The mask is written only when capacity is positive; otherwise the caller's value is left
        // untouched.
        if (capacity > 0) *mask = pageSelectMask;
    }));
    keep(ui.sigSetTargetAddress.connect([this, s](int address) {
        record("setTargetAddress " + s(address));
        targetAddress = address;
        // The address is reported as unsigned short, so -1 or values above 65535 wrap.
        this->ui.onTargetAddressChanged(static_cast<unsigned short>(address));
    }));
    keep(ui.sigRequiresEraseBeforeWrite.connect([this] { return eraseBeforeWrite; }));
    keep(ui.sigGetProgress.connect([this](UserInterface::ProgressLists* out) { *out = progress; }));
    keep(ui.sigGetRunningCount.connect([this] { return runningCount; }));
    keep(ui.sigRequestQuit.connect([this] { record("requestQuit"); }));

    // The user interface's own progress notifications, as the application wires them.
    keep(ui.sigOperationBegin.connect(
        [this](int adapter, DataProgramState state, int total) { this->ui.onOperationBegin(adapter, state, total); }));
    keep(ui.sigOperationProgress.connect([this](int adapter, DataProgramState state, int total, int done) {
        this->ui.onOperationProgress(adapter, state, total, done);
    }));
    keep(ui.sigOperationEnd.connect(
        [this](int adapter, DataProgramState state, int done, int total, DataFlashStatus status) {
            this->ui.onOperationEnd(adapter, state, done, total, status);
        }));
    keep(ui.sigOperationsComplete.connect(
        [this](const StateResultMap& results, int total) { this->ui.onOperationsComplete(results, total); }));
}

}  // namespace orvanta::kestrane::gui::tests
