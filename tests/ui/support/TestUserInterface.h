#pragma once

// A user interface with no windows of its own, for window tests that need one
// to emit through: it implements the abstract operations by recording each
// notification as one text line ("operationEnd 0 -13 256 256 -4"). It is a
// windowing user interface (_Gui) too, so windows can hold it as theirs:
// setTargetPower emits the requests, drainRemovedAdapters runs onDrain (where a
// test removes a panel as the main frame would).

#include <functional>
#include <string>
#include <vector>

#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {

class TestUserInterface : public ui::wx::_::_Gui {
public:
    void resetProgressDisplay() override;
    void setTargetPower(bool on, const std::vector<int>& adapters) override;
    void drainRemovedAdapters() override;
    std::function<void()> onDrain;

    int run(int argc, char** argv) override;
    void queueMessage(const Exception& error, int adapter) override;
    void onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) override;
    void onAdapterRemoved(const DeviceInfo* info, int index) override;
    void onTargetPowerChanged(unsigned char on, int adapter) override;
    void onOperationBegin(int adapter, DataProgramState state, int total) override;
    void onOperationProgress(int adapter, DataProgramState state, int total, int done) override;
    void onOperationEnd(int adapter, DataProgramState state, int done, int total, DataFlashStatus status) override;
    void onOperationsComplete(const StateResultMap& results, int total) override;
    void flushMessages(bool quiet) override;

    std::vector<std::string> events;
};

}  // namespace orvanta::kestrane::gui::tests
