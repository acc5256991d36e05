#pragma once

// A user interface with no windows of its own, for window tests that need one
// to emit through: it implements the abstract operations by recording each
// notification as one text line ("operationEnd 0 -13 256 256 -4").

#include <string>
#include <vector>

#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::tests {

class TestUserInterface : public ui::_::_UserInterface {
public:
    int run(int argc, char** argv) override;
    void queueMessage(const Exception& error, int adapter) override;
    void onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) override;
    void onAdapterRemoved(const DeviceInfo* info, int index) override;
    void onTargetPowerChanged(unsigned char on, int adapter) override;
    void onOperationBegin(int adapter, DataProgramState state, int total) override;
    void onOperationProgress(int adapter, DataProgramState state, int total, int done) override;
    void onOperationEnd(int adapter, DataProgramState state, int done, int total,
                        DataFlashStatus status) override;
    void onOperationsComplete(const StateResultMap& results, int total) override;
    void flushMessages(bool quiet) override;

    std::vector<std::string> events;
};

}  // namespace orvanta::kestrane::gui::tests
