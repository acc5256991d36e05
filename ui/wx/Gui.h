#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

class _Shell;

// The windowing user interface. So far what the main frame and the adapter
// panels call: the progress poll, the progress reset, target power and the
// queue of removed adapters. Main thread only, except onAdapterRemoved.
class _Gui : public ui::_::_UserInterface {
public:
    _Gui();
    ~_Gui() override;

    int run(int argc, char** argv) override;
    // Any thread: queues the removal for drainRemovedAdapters.
    void onAdapterRemoved(const DeviceInfo* info, int index) override;
    void onOperationBegin(int adapter, DataProgramState state, int total) override;
    void onOperationProgress(int adapter, DataProgramState state, int total, int done) override;
    void onOperationEnd(int adapter, DataProgramState state, int done, int total,
                        DataFlashStatus status) override;
    void onOperationsComplete(const StateResultMap& results, int total) override;
    void flushMessages(bool quiet) override;
    // The base's poll, unless suspended while a question is open.
    void pollProgress() override;

    // Clears every adapter gauge, the overall gauge and the status text.
    virtual void resetProgressDisplay();
    // Asks the device model to switch the target power of each listed adapter.
    virtual void setTargetPower(bool on, const std::vector<int>& adapters);
    // Completes the queued adapter removals: their panels go.
    virtual void drainRemovedAdapters();

    _Shell* shell = nullptr;  // the main frame, owned by the window tree
    bool pollingSuspended = false;

protected:
    struct RemovedAdapter {
        DeviceInfo info;
        int index;
    };
    std::vector<std::unique_ptr<RemovedAdapter>> removedAdapters;  // guarded by removedMutex
    std::recursive_mutex removedMutex;
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
