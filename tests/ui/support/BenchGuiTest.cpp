#include "tests/ui/support/BenchGuiTest.h"

#include <gtest/gtest.h>

#include "model/flash/FlashDevice.h"
#include "tests/support/SimBench.h"
#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::tests {

void BenchGuiTest::SetUp() {
    SimBench::shared().loadDefault();
    // The part database is the process's: the instance reads the library into
    // an empty one, as at start-up, and reports no part as overwritten.
    model::flash::_::partDatabase.clear();
    gui = std::make_shared<ui::wx::_::_Gui>();
    instance = std::make_unique<app::_::_Instance>(gui);
    gui->createMainWindow();
    waitFor([&] { return gui->shell && gui->shell->IsShown(); }, 5000);
    ASSERT_TRUE(gui->shell && gui->shell->IsShown());
    shell = gui->shell;
}

void BenchGuiTest::TearDown() {
    GuiTest::TearDown();
    instance.reset();
    gui.reset();
    SimBench::shared().loadDefault();
}

void BenchGuiTest::command(int id, wxEventType type) {
    wxCommandEvent event(type, id);
    event.SetEventObject(shell);
    shell->GetEventHandler()->ProcessEvent(event);
}

std::vector<std::string> BenchGuiTest::logFrom(std::size_t first) const {
    std::vector<std::string> texts;
    for (std::size_t k = first; k < gui->transactionLog.size(); ++k) texts.push_back(gui->transactionLog[k].text);
    return texts;
}

}  // namespace orvanta::kestrane::gui::tests
