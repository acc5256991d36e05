#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/DataFlashInfo.h"
#include "data/DeviceSettings.h"
#include "data/Exception.h"
#include "data/ProgressCodes.h"
#include "data/Signal.h"
#include "model/flash/FlashAlgorithm.h"
#include "model/flash/FlashDevice.h"

namespace orvanta::kestrane::gui::model::flash::_ {

// Room reserved in a progress list before its worker starts; a list holds at
// most 16 codes, so it is never reallocated while the poll copies it.
constexpr std::size_t PROGRESS_LIST_RESERVE = 100;

// The largest part file that loadPartFile accepts (100 MB).
constexpr std::uintmax_t PART_FILE_MAXIMUM_SIZE = 104857600;

// The memory-part side: the selected part and its algorithm, the data image,
// and the operations Read, Program, Verify and Erase with one worker thread
// per adapter and one progress list per adapter index. It reaches the device
// model and the user interface only through its signals.
//
// Lifetime: every worker holds its own shared references to the part, the
// algorithm and the data image. Replacing or clearing the part, quitting and
// destroying the model wait for the workers (cancelling them where the user
// asked for that), so nothing a worker uses is released under it.
class _FlashModel {
public:
    using _Exception = data::_::_Exception;

    _FlashModel();
    virtual ~_FlashModel();

    _FlashModel(const _FlashModel&) = delete;
    _FlashModel& operator=(const _FlashModel&) = delete;

    // Questions and notifications to the user interface.
    data::Signal<bool()> sigConfirmQuit;
    data::Signal<bool()> sigConfirmAbort;
    data::Signal<void()> sigQuit;
    data::Signal<void()> sigCancelOperations;
    // Requests to the device model; the adapter index is always last.
    data::Signal<void(int index)> sigReapplyBitrate;
    // Notifications to the user interface: the selection, errors and the
    // target address.
    data::Signal<void(const std::string& deviceName, const std::string& deviceDescription)> sigPartSelected;
    data::Signal<void()> sigPartCleared;
    data::Signal<void(const _Exception& error, int index)> sigError;
    data::Signal<void(int address)> sigTargetAddressChanged;
    // Requests to the device model.
    data::Signal<unsigned int(int index)> sigMaxTransferSize;
    data::Signal<void(int kHz, int index)> sigSetBitrate;
    data::Signal<void(DataDeviceMode mode, int index)> sigSetBusMode;
    data::Signal<void(unsigned short address, int index)> sigSetSlaveAddress;
    data::Signal<void(DataSpiMode mode, int index)> sigSetSpiMode;
    data::Signal<void(DataBitorder order, int index)> sigSetBitorder;
    data::Signal<void(bool activeLow, int index)> sigSetSsPolarity;
    data::Signal<void(bool on, int index)> sigSetTargetPower;
    data::Signal<void(bool enable, int index)> sigSetOutputEnable;
    data::Signal<void(bool enable, int index)> sigSetTenBitAddress;
    data::Signal<void(bool enable, int index)> sigSetCombinedFormat;
    data::Signal<void(bool enable, int index)> sigSetNoStop;
    data::Signal<void(bool enable, int index)> sigSetPullups;
    data::Signal<void(const std::string& data, int index)> sigSetWriteData;
    data::Signal<void(const std::string& data, bool keepResponse, int index)> sigWrite;
    data::Signal<int(std::string* out, int length, int index)> sigRead;
    data::Signal<void(long nanoseconds, int index)> sigSleep;
    data::Signal<void(int index)> sigClearReadBuffer;
    data::Signal<void(int index)> sigBeginBatch;
    data::Signal<void(int index)> sigCommitBatch;

    // Part database and part files (main thread).
    void listParts(std::vector<data::_::_DataFlashInfo>* out) const;
    // The number of parts read, or -1 after a refusal or a report (sigError, -2).
    int loadPartFile(const std::string& path);
    // Every *.xml of the parts folder; each file's report goes to sigError(-1).
    void loadPartsFolder();

    // Selection and the selected part's properties (main thread).
    bool selectPart(const std::string& name);
    void clearPart();
    long getCapacity() const;
    const char* getManufacturerName() const;
    int getMaxBitrate() const;
    void getPageSelectMask(int* mask) const;
    bool requiresEraseBeforeWrite() const;
    int getTargetAddress() const;
    void setTargetAddress(int address);
    virtual void requestQuit();

    // Questions answered by the selected part's algorithm (main thread).
    bool hasPartialSectors(int start, int end);
    bool configureAdapter(int index);
    bool checkTarget(int index);

    // Operations (main thread starts them; one worker per adapter runs them).
    void setDataImage(const std::string& image);
    // end is the first address after the range.
    void erase(std::uint32_t start, std::uint32_t end, const std::vector<int>& adapters);
    void verify(const std::vector<int>& adapters);
    void program(const std::vector<int>& adapters, std::uint32_t start, bool noErase, bool verify);
    void read(std::string* out, int index);
    void cancelOperations();
    void getProgress(std::vector<std::vector<int>>* out);
    int getRunningCount() const;

    // Progress lists, for the algorithms: each call takes the progress lock.
    void appendProgress(std::vector<int>* list, std::initializer_list<int> codes);
    // Appends a slot of 0 and returns its position in the list.
    std::size_t appendProgressSlot(std::vector<int>* list);
    void setProgressSlot(std::vector<int>* list, std::size_t position, int value);

private:
    // What one worker keeps alive for its whole run.
    struct Work {
        std::shared_ptr<_FlashDevice> part;
        std::shared_ptr<_FlashAlgorithm> algorithm;
        std::shared_ptr<const std::string> image;
        std::vector<int>* list = nullptr;
        int index = 0;
    };

    void addRunning(int n);
    void removeRunning(int n);
    // Joins every worker thread of earlier operations. Main thread only;
    // workers never join, so no worker waits on another.
    void reapThreads();
    // Cancels when asked to, then waits for every worker.
    void stopWorkers(bool cancel);

    // Resets the lists for the adapters, raises the count and starts one worker
    // each; an adapter whose thread cannot be started gets a failed list.
    template <typename Body>
    void startWorkers(const std::vector<int>& adapters, DataProgramState failedPhase, std::uint32_t failedTotal,
                      Body body);
    void failList(std::vector<int>* list, DataProgramState phase, std::uint32_t total);
    // Starts nothing: every adapter's list ends failed and one report says why.
    void refuse(const std::vector<int>& adapters, DataProgramState phase, std::uint32_t total,
                const std::string& message);

    void eraseWorker(const Work& work, std::uint32_t start, std::uint32_t end);
    // Compares the image with the part from start: 0 for a Verify, where the
    // image went after a Program.
    void verifyWorker(const Work& work, std::uint32_t start);
    void programWorker(const Work& work, std::uint32_t start, bool noErase, bool verify);
    void readWorker(const Work& work, std::uint32_t start, std::uint32_t length, std::string* out);
    // Runs a target check as the read and verify workers do: true when it passed.
    bool workerCheckTarget(const Work& work);
    // The status of one algorithm operation; FLASH_STATUS_FAILED when it
    // raised instead, reporting an adapter that is not connected.
    template <typename Call>
    int runAlgorithm(const Work& work, Call call);
    // Closes an open phase as failed and appends the result marker.
    void finishList(const Work& work);

    std::shared_ptr<_FlashDevice> selectedPart;
    std::shared_ptr<_FlashAlgorithm> algorithm;
    std::shared_ptr<const std::string> dataImage;
    std::vector<std::vector<int>> progress;
    std::atomic<int> runningCount{0};
    std::mutex runningMutex;
    std::mutex reapMutex;
    std::mutex progressMutex;
    std::vector<std::thread> workerThreads;
    std::atomic<int> targetAddress{-1};
};

}  // namespace orvanta::kestrane::gui::model::flash::_
