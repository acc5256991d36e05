#include "tests/ui/support/BenchGuiTest.h"

#include <gtest/gtest.h>

#include "tests/support/SimBench.h"
#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::tests {

void BenchGuiTest::SetUp() {
    SimBench::shared().loadDefault();
    gui = std::make_shared<ui::wx::_::_Gui>();
    instance = std::make_unique<app::_::_Instance>(gui);
    gui->createMainWindow();
    waitFor([&] { return gui->shell && gui->shell->IsShown(); }, 5000);
    ASSERT_TRUE(gui->shell && gui->shell->IsShown());
}

void BenchGuiTest::TearDown() {
    GuiTest::TearDown();
    instance.reset();
    gui.reset();
    SimBench::shared().loadDefault();
}

}  // namespace orvanta::kestrane::gui::tests
