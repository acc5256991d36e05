#pragma once

// The fixture of window tests on the real models and the stand-in adapters:
// the windowing user interface with its application instance (device model,
// flash model, the parts beside the test executable read into an empty part
// database) and its main frame, shown once the splash has had its time. Each
// test starts and ends on the stand-ins' default bench (two adapters of each
// family, sim/README.md), with time running a thousand times faster.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "app/Instance.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {

class BenchGuiTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers events until done() holds or the time is up.
    template <typename Condition>
    void waitFor(Condition done, int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < until) yieldFor(10);
    }

    // A menu item, tool or button of the main frame, as it sends its command.
    void command(int id, wxEventType type = wxEVT_MENU);

    // The texts of the log entries from position `first` on.
    std::vector<std::string> logFrom(std::size_t first) const;

    std::shared_ptr<ui::wx::_::_Gui> gui;
    std::unique_ptr<app::_::_Instance> instance;
    ui::wx::_::_Shell* shell = nullptr;
};

}  // namespace orvanta::kestrane::gui::tests
