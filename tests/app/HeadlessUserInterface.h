#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/TransactionLogEntry.h"
#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::tests {

// A user interface without windows: it records every notification it receives
// as one line of text and answers the models' questions with set answers.
// Safe to call from any thread; the record is read with events().
class HeadlessUserInterface : public ui::_::_UserInterface {
public:
    // What run does; by default it returns runResult.
    std::function<int(int argc, char** argv)> runBody;
    int runResult = 0;
    std::atomic<bool> quitAnswer{true};
    std::atomic<bool> abortAnswer{true};

    int run(int argc, char** argv) override;
    bool confirmQuit() override;
    bool confirmAbort() override;
    void quit() override;
    void cancelOperations() override;
    void showError(const std::string& text, int adapter) override;
    void queueMessage(const Exception& error, int adapter) override;
    void reportMessage(const Exception& error, int adapter) override;
    void onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) override;
    void onAdapterRemoved(const DeviceInfo* info, int index) override;
    void onPartSelected(const std::string& name, const std::string& description) override;
    void onPartCleared() override;
    void onBitorderChanged(DataBitorder order, int adapter) override;
    void onBitrateChanged(int requestedKHz, int actualKHz, int adapter) override;
    void onSlaveAddressChanged(unsigned short address, int adapter) override;
    void onTargetAddressChanged(unsigned short address) override;
    void onBusModeChanged(DataDeviceMode mode, int adapter) override;
    void onOutputEnableChanged(bool enable, int adapter) override;
    void onSpiModeChanged(DataSpiMode mode, int adapter) override;
    void onSsPolarityChanged(bool activeLow, int adapter) override;
    void onTargetPowerChanged(unsigned char on, int adapter) override;
    void onTenBitAddressChanged(bool enable, int adapter) override;
    void onCombinedFormatChanged(bool enable, int adapter) override;
    void onNoStopChanged(bool enable, int adapter) override;
    void onPullupsChanged(bool enable, int adapter) override;
    void onOperationBegin(int adapter, DataProgramState state, int total) override;
    void onOperationProgress(int adapter, DataProgramState state, int total, int done) override;
    void onOperationEnd(int adapter, DataProgramState state, int done, int total, DataFlashStatus status) override;
    void onOperationsComplete(const StateResultMap& results, int total) override;
    void flushMessages(bool quiet) override;

    // What the windowing front end does before each operation: one flag per
    // index up to the highest, false for the operation's adapters; no results.
    void prepareProgressTracking(const std::vector<int>& adapters);

    // Every notification so far, one line each, in arrival order.
    std::vector<std::string> events() const;
    // The lines that start with the given word.
    std::vector<std::string> events(const std::string& word) const;
    // Takes the lines recorded so far, leaving the record empty.
    std::vector<std::string> takeEvents();
    bool completed() const;
    // The record as a transaction log: one entry per line, messages as errors.
    std::vector<TransactionLogEntry> transactionLog() const;
    // Called by quit, on the quitting thread, before it returns.
    std::function<void()> onQuit;
    StateResultMap lastSummary() const;

    // "{(-11,-4):[0,2] (-13,-2):[1]}"
    static std::string formatSummary(const StateResultMap& results);

private:
    void record(const std::string& line);

    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<TransactionLogEntry> log;
    bool complete = false;
    StateResultMap summary;
};

}  // namespace orvanta::kestrane::gui::tests
