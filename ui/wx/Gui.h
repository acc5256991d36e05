#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/colour.h>

#include "data/TransactionLogEntry.h"
#include "ui/UserInterface.h"

class wxWindow;

namespace orvanta::kestrane::gui::ui::wx::_ {

class _AdapterPanel;
class _Shell;
class _SplashScreen;

// The windowing user interface: receives the models' notifications, starts the
// operations and shows their progress, keeps the transaction log. One class,
// split into files by concern: Gui.cpp (life cycle, quit), GuiMessages.cpp
// (message queue, log), GuiAdapters.cpp (arrival and removal of adapters),
// GuiOperations.cpp (operations and progress), GuiSettings.cpp (target
// settings and the single-adapter chooser), GuiDialogs.cpp (the adapter and
// part choosers), GuiStartup.cpp (run, splash, main window), GuiShell.cpp
// (what it asks of the main frame).
//
// Threads: the main thread owns every window and runs every operation except
// queueMessage and onAdapterRemoved, which workers call too. Those two only
// append to a queue under its own lock; the main thread drains the queues with
// a try-lock, so a drain never waits on a worker. Both locks are recursive: a
// nested event loop inside a drain's error box may queue again on the main
// thread. Order: messageMutex, then removedMutex; never the other way.
class _Gui : public ui::_::_UserInterface {
public:
    struct QueuedMessage {
        std::string text;
        int severity = SEVERITY_NONE;
        int adapter = -1;  // negative: not tied to one adapter
    };
    struct RemovedAdapter {
        DeviceInfo info;
        int index = -1;
    };
    struct MessageGroup {
        int severity = SEVERITY_NONE;
        std::vector<int> adapters;
    };

    _Gui();
    ~_Gui() override;

    // Start-up: enters the windowing library with the program name and the
    // arguments the core left; returns its exit code.
    int run(int argc, char** argv) override;

    // The flash model's quit questions and shut-down.
    bool confirmQuit() override;
    bool confirmAbort() override;
    // Cancels and waits for every worker, then destroys the main frame (which
    // ends the event loop): a worker may still write the read buffer.
    void quit() override;
    void cancelOperations() override;

    // Messages and the log.
    void showError(const std::string& text, int adapter) override;
    void queueMessage(const Exception& error, int adapter) override;
    void reportMessage(const Exception& error, int adapter) override;
    void flushMessages(bool quiet) override;
    void reportMessageGroup(const std::string& text, const MessageGroup& group, bool quiet);
    static std::string adapterPrefix(const std::vector<int>& adapters);
    void log(const std::string& text, int severity);
    void clearLog();

    // Adapters.
    void onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) override;
    void onAdapterRemoved(const DeviceInfo* info, int index) override;
    virtual void drainRemovedAdapters();
    void completeAdapterRemoval(const RemovedAdapter* removed, int index);
    void removeAllAdapters();
    // The adapter at index is connected as far as the front end knows
    // (adapterIds entry not 0); safe against a worker's concurrent removal.
    bool adapterPresent(int index) const;

    // Settings the adapter panels and the adapter notifications need.
    virtual void setTargetPower(bool on, const std::vector<int>& adapters);
    void onTargetPowerChanged(unsigned char on, int adapter) override;
    bool applyTargetSettings(int adapter);
    void showHighestBitrate();
    virtual void resetProgressDisplay();

    // Operations and progress.
    void getSelectedAdapters(std::vector<int>& adapters);
    void prepareProgressTracking(const std::vector<int>& adapters);
    void beginProgram(const std::vector<int>& adapters, unsigned int start, unsigned int length, bool noErase,
                      bool verify);
    void beginErase(unsigned int start, unsigned int end, const std::vector<int>& adapters);
    void beginRead(std::string* destination, int adapter);
    void beginVerify(const std::vector<int>& adapters);
    bool confirmEraseRange(unsigned int first, unsigned int second);
    void onOperationBegin(int adapter, DataProgramState state, int total) override;
    void onOperationProgress(int adapter, DataProgramState state, int total, int done) override;
    void onOperationEnd(int adapter, DataProgramState state, int done, int total, DataFlashStatus status) override;
    void onOperationsComplete(const StateResultMap& results, int total) override;
    void showResultStatus(int state, int done, int total, int status);
    void pollProgress() override;
    static std::string operationName(int state);
    static std::string statusName(int status);

    // The dialogs the frame's commands open.
    virtual void addAdapters();
    virtual void choosePart();

    // Target settings: the selected part, bus mode, bit rate and slave
    // address kept in step between the models and the main frame, and the
    // single-adapter chooser of a read.
    void onPartSelected(const std::string& name, const std::string& description) override;
    void onPartCleared() override;
    void onBusModeChanged(DataDeviceMode mode, int adapter) override;
    void onBitrateChanged(int requestedKHz, int actualKHz, int adapter) override;
    void onTargetAddressChanged(unsigned short address) override;
    virtual void setBitrate(int kHz);
    bool applyTargetSettingsToAll();
    void clearPart();
    virtual int chooseReadAdapter(const std::vector<int>& adapters);
    void showReady();
    // "32 Kilobytes": whole units of 1024, rounded down.
    static std::string capacityText(long bytes);

    // Start-up.
    virtual void createMainWindow();
    virtual void showMainWindow(bool show);

    // Why no window can be opened (one line for standard error), empty when
    // a display is there. Asked before any window code runs, so a missing
    // display is one line, not a flood of toolkit warnings.
    static std::string noDisplayMessage();

    // The dark red of a result that did not succeed.
    static const wxColour RESULT_COLOUR;

    _Shell* shell = nullptr;          // the main frame, owned by the windowing library
    _SplashScreen* splash = nullptr;  // owned
    std::vector<TransactionLogEntry> transactionLog;
    std::recursive_mutex messageMutex;  // guards messageQueue
    std::vector<QueuedMessage> messageQueue;
    std::vector<std::unique_ptr<RemovedAdapter>> removedAdapters;
    std::recursive_mutex removedMutex;  // guards removedAdapters
    bool pollingSuspended = false;
    std::string selectedPartName;
    wxWindow* dialogParent = nullptr;  // over which the message boxes appear

protected:
    // What _Gui asks of the main frame; each does nothing while there is none
    // (before createMainWindow, after quit, and in tests without a frame).
    // Builds the main frame and makes it the top window.
    void frameCreate();
    wxWindow* frameWindow();
    void frameAppendLogRow(const TransactionLogEntry& entry);
    void frameCommandFlags(unsigned short mask, bool on, bool refresh);
    bool frameCommandFlag(unsigned short mask);
    void frameUpdateCommandStates();
    void frameStatusBarText(const wxString& text);
    void frameStatusText(const wxString& text);
    void frameAddAdapterPanel(int index, const DeviceInfo& info);
    void frameRemoveAdapterPanel(int index);
    _AdapterPanel* frameFindAdapterPanel(int index);
    bool frameConfigureAdapter(int index);
    wxWindow* frameAdaptersWindow();
    void frameSetTargetInfo(const wxString& name, const wxString& capacity);
    int frameBitrateKHz();
    void frameShowBitrate(int kHz);
    void frameFillBitrateChoices(DataDeviceMode mode);
    void frameShowAdapterBitrate(int kHz, int index);
    void frameShowSlaveAddress(int address);
    void frameResetProgressDisplay();
    void frameSetGaugeRange(int index, int state, int range);
    void frameSetGaugeProgress(int value, int index, const std::string* text, const wxColour& colour);
    void frameOperationFinished();
    void frameShowReadData();
    void frameRefreshNow();
    void frameEnable(bool enable);
    void frameDestroy();

private:
    // Sets a drain's in-progress flag and clears it on every way out.
    class FlagReset {
    public:
        explicit FlagReset(bool& flag) : flag(flag) { flag = true; }
        ~FlagReset() { flag = false; }
        FlagReset(const FlagReset&) = delete;
        FlagReset& operator=(const FlagReset&) = delete;

    private:
        bool& flag;
    };

    // Guards the writes of adapterIds and the reads that may meet a worker's
    // removal; never held while calling out.
    mutable std::mutex idsMutex;
    // A drain of each queue is running on the main thread (reached again from
    // an event loop nested in one of its error boxes).
    bool flushInProgress = false;
    bool drainInProgress = false;
};

// The one windowing user interface of the process: set by run, read by the
// application object. Never reset.
extern _Gui* theGui;

}  // namespace orvanta::kestrane::gui::ui::wx::_
