#pragma once

// A main frame on a windowing user interface whose models are fakes.

#include <memory>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {

namespace w = ui::wx::_;

// Counts the polls the progress timer asks for.
class CountingGui : public w::_Gui {
public:
    void pollProgress() override {
        ++polls;
        w::_Gui::pollProgress();
    }
    int polls = 0;
};

class ShellTest : public GuiTest {
protected:
    void SetUp() override {
        shell = new w::_Shell(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
    }

    // Adapter index i as unique id 1000000 + i, configured for the target.
    w::_AdapterPanel* addPanel(int index, bool configured = true) {
        shell->addAdapterPanel(index, FakeModels::adapter(index, 1000000 + index));
        models.connected[index] = FakeModels::adapter(index, 1000000 + index);
        models.configureResult = configured;
        shell->configureAdapter(index);
        return shell->findAdapterPanel(index);
    }

    void showShell() {
        shell->Show();
        shell->Raise();
        idle();
    }

    CountingGui gui;
    FakeModels models{gui};
    w::_Shell* shell = nullptr;  // a top-level window: GuiTest's TearDown destroys it
};

}  // namespace orvanta::kestrane::gui::tests
