#pragma once

#include <vector>

#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// The windowing user interface. So far only what the adapter panels call; the
// main frame, the message and removal queues and the log come with the frame.
// Main thread only.
class _Gui : public ui::_::_UserInterface {
public:
    // Clears every adapter gauge, the overall gauge and the status text.
    virtual void resetProgressDisplay() = 0;
    // Logs the change and asks the device model to switch the target power of
    // each listed adapter.
    virtual void setTargetPower(bool on, const std::vector<int>& adapters) = 0;
    // Completes the queued adapter removals: their panels go.
    virtual void drainRemovedAdapters() = 0;
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
