#include "ui/wx/Gui.h"

#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

_Gui::_Gui() = default;
_Gui::~_Gui() = default;

int _Gui::run(int, char**)
{
    // No event loop of its own yet: nothing to run.
    return 2;
}

void _Gui::onAdapterRemoved(const DeviceInfo* info, int index)
{
    std::lock_guard<std::recursive_mutex> lock(removedMutex);
    removedAdapters.push_back(std::make_unique<RemovedAdapter>(RemovedAdapter{*info, index}));
}

void _Gui::onOperationBegin(int, DataProgramState, int) {}
void _Gui::onOperationProgress(int, DataProgramState, int, int) {}
void _Gui::onOperationEnd(int, DataProgramState, int, int, DataFlashStatus) {}
void _Gui::onOperationsComplete(const StateResultMap&, int) {}
void _Gui::flushMessages(bool) {}

void _Gui::pollProgress()
{
    if (!pollingSuspended)
        _UserInterface::pollProgress();
}

void _Gui::resetProgressDisplay()
{
    if (shell)
        shell->resetProgressDisplay();
}

void _Gui::setTargetPower(bool on, const std::vector<int>& adapters)
{
    for (int adapter : adapters)
        sigSetTargetPower(on ? 1 : 0, adapter);
}

void _Gui::drainRemovedAdapters()
{
    std::vector<std::unique_ptr<RemovedAdapter>> removed;
    {
        std::lock_guard<std::recursive_mutex> lock(removedMutex);
        removed.swap(removedAdapters);
    }
    for (const auto& adapter : removed) {
        if (shell)
            shell->removeAdapterPanel(adapter->index);
    }
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
