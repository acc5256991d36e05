#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DataDeviceInfo.h"
#include "data/DataFlashInfo.h"
#include "data/DeviceSettings.h"
#include "data/Exception.h"
#include "data/ProgressCodes.h"
#include "data/Signal.h"
#include "data/StatePair.h"

namespace orvanta::kestrane::gui::ui::_ {

// The abstract user interface: its signals are the user's requests and queries
// (connected to the models by the application instance), its virtual operations
// receive the models' notifications and questions. It also decodes the workers'
// progress-code lists into progress notifications (pollProgress).
//
// Threads: everything runs on the main thread except queueMessage,
// onAdapterRemoved and onSlaveAddressChanged, which an implementation must make
// safe to call from any thread.
class _UserInterface {
public:
    using DeviceInfo = data::_::_DataDeviceInfo;
    using FlashInfo = data::_::_DataFlashInfo;
    using Exception = data::_::_Exception;
    using ProgressLists = std::vector<std::vector<int>>;

    _UserInterface();
    virtual ~_UserInterface();

    _UserInterface(const _UserInterface&) = delete;
    _UserInterface& operator=(const _UserInterface&) = delete;

    // The implementation for a kind of user interface, null for a kind that
    // nobody registered (every kind but "wx"; "wx" too where the windowing
    // front end is not linked).
    static std::unique_ptr<_UserInterface> create(const std::string& kind);

    // Makes a kind available to create. The layer above the front ends
    // registers them, so this layer includes none. Before any create.
    using Maker = std::function<std::unique_ptr<_UserInterface>()>;
    static void registerKind(const std::string& kind, Maker maker);

    virtual int run(int argc, char** argv) = 0;
    virtual bool confirmQuit();
    virtual bool confirmAbort();
    virtual void quit();
    virtual void cancelOperations();
    virtual void showError(const std::string& text, int adapter);
    virtual void queueMessage(const Exception& error, int adapter);
    virtual void reportMessage(const Exception& error, int adapter);
    virtual void onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen);
    virtual void onAdapterRemoved(const DeviceInfo* info, int index);
    virtual void onPartSelected(const std::string& name, const std::string& description);
    virtual void onPartCleared();
    virtual void onBitorderChanged(DataBitorder order, int adapter);
    virtual void onBitrateChanged(int requestedKHz, int actualKHz, int adapter);
    virtual void onSlaveAddressChanged(unsigned short address, int adapter);
    virtual void onTargetAddressChanged(unsigned short address);
    virtual void onBusModeChanged(DataDeviceMode mode, int adapter);
    virtual void onOutputEnableChanged(bool enable, int adapter);
    virtual void onSpiModeChanged(DataSpiMode mode, int adapter);
    virtual void onSsPolarityChanged(bool activeLow, int adapter);
    virtual void onTargetPowerChanged(unsigned char on, int adapter);
    virtual void onTenBitAddressChanged(bool enable, int adapter);
    virtual void onCombinedFormatChanged(bool enable, int adapter);
    virtual void onNoStopChanged(bool enable, int adapter);
    virtual void onPullupsChanged(bool enable, int adapter);
    virtual void onOperationBegin(int adapter, DataProgramState state, int total) = 0;
    virtual void onOperationProgress(int adapter, DataProgramState state, int total, int done) = 0;
    virtual void onOperationEnd(int adapter, DataProgramState state, int done, int total, DataFlashStatus status) = 0;
    virtual void onOperationsComplete(const StateResultMap& results, int total) = 0;
    virtual void flushMessages(bool quiet) = 0;
    // Decodes the progress-code lists from where the last poll stopped; main
    // thread, every 100 ms while an operation runs.
    virtual void pollProgress();

    data::Signal<void()> sigRequestQuit;
    data::Signal<int(std::shared_ptr<const DeviceInfo[]>* out)> sigFindAdapters;
    data::Signal<void(DeviceInfo* info)> sigProbeAdapter;
    data::Signal<unsigned short(const std::string& family)> sigGetLibraryVersion;
    data::Signal<unsigned short(const std::string& family)> sigGetRequiredLibraryVersion;
    data::Signal<void(const std::vector<DeviceInfo>& list)> sigConnectAdapters;
    data::Signal<const DeviceInfo*(int index)> sigGetAdapterInfo;
    data::Signal<void(int index)> sigDisconnectAdapter;
    data::Signal<void()> sigDisconnectAllAdapters;
    data::Signal<bool(int index)> sigIsAdapterConnected;
    data::Signal<void(int index)> sigReapplyBitrate;
    data::Signal<void(int adapter, DataProgramState state, int total)> sigOperationBegin;
    data::Signal<void(int adapter, DataProgramState state, int total, int done)> sigOperationProgress;
    data::Signal<void(int adapter, DataProgramState state, int done, int total, DataFlashStatus status)>
        sigOperationEnd;
    data::Signal<void(const StateResultMap& results, int total)> sigOperationsComplete;
    data::Signal<void(std::vector<FlashInfo>* out)> sigListParts;
    data::Signal<int(const std::string& path)> sigLoadPartFile;
    data::Signal<void(const std::string& name)> sigSelectPart;
    data::Signal<void()> sigClearPart;
    data::Signal<void(const std::string& image)> sigSetDataImage;
    data::Signal<bool(int adapter)> sigConfigureAdapter;
    data::Signal<bool(int adapter)> sigCheckTarget;
    data::Signal<bool(int start, int end)> sigHasPartialSectors;
    data::Signal<void(const std::vector<int>& adapters, unsigned int start, bool noErase, bool verify)> sigProgram;
    data::Signal<void()> sigCancelOperations;
    data::Signal<void(std::string* out, int adapter)> sigRead;
    data::Signal<void(const std::vector<int>& adapters)> sigVerify;
    data::Signal<void(unsigned int start, unsigned int end, const std::vector<int>& adapters)> sigErase;
    data::Signal<long()> sigGetCapacity;
    data::Signal<const char*()> sigGetManufacturerName;
    data::Signal<int()> sigGetMaxBitrate;
    data::Signal<int()> sigGetTargetAddress;
    data::Signal<void(int* mask)> sigGetPageSelectMask;
    data::Signal<void(int address)> sigSetTargetAddress;
    data::Signal<bool()> sigRequiresEraseBeforeWrite;
    data::Signal<void(ProgressLists* out)> sigGetProgress;
    data::Signal<int()> sigGetRunningCount;
    data::Signal<int(int kHz, int adapter)> sigSetBitrate;
    data::Signal<DataDeviceMode(int adapter)> sigGetBusMode;
    data::Signal<bool(int adapter)> sigGetTargetPower;
    data::Signal<void(unsigned char on, int adapter)> sigSetTargetPower;

    // Bookkeeping shared with the implementation.
    std::vector<int> adapterIds;       // unique id of the adapter at each index, 0 for none
    std::vector<int> progressCursors;  // next code to decode in each adapter's list
    std::vector<bool> adapterDone;     // result decoded, or the adapter is not in the operation
    int connectedAdapterCount = 0;
    StateResultMap results;          // the summary of the current operation
    std::recursive_mutex pollMutex;  // held for the whole of each poll

private:
    struct Aggregate;
    void decodeList(int adapter, const std::vector<int>& list, Aggregate& aggregate, int& lastTotal);

    // Turns a nested poll on the polling thread into a no-op; guarded by pollMutex.
    bool pollInProgress = false;
};

}  // namespace orvanta::kestrane::gui::ui::_
