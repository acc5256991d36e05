#include <chrono>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/SplashScreen.h"
#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Gui;
using ui::wx::_::_SplashScreen;
using Clock = std::chrono::steady_clock;

// Records when the main window is asked to show.
class ShowRecorder : public _Gui {
public:
    void showMainWindow(bool show) override {
        shown.push_back(Clock::now());
        _Gui::showMainWindow(show);
        EXPECT_TRUE(show);
    }
    std::vector<Clock::time_point> shown;
};

using GuiStartupTest = GuiTest;

TEST_F(GuiStartupTest, SplashStaysItsMinimumThenTheMainWindowShowsOnceAfterTheFirstDrain) {
    ShowRecorder gui;
    FakeModels models(gui);
    gui.queueMessage(data::_::_Exception("parts/broken.xml: not a part file", SEVERITY_ERROR), -1);

    const Clock::time_point start = Clock::now();
    gui.createMainWindow();
    ASSERT_NE(gui.splash, nullptr);
    ASSERT_NE(gui.splash->window, nullptr);
    EXPECT_TRUE(gui.splash->window->IsShown());
    EXPECT_EQ(gui.splash->window->GetClientSize(), wxSize(300, 200));
    EXPECT_TRUE(gui.splash->mainWindowReady);
    // The main frame is built, hidden, the top window and the boxes' parent;
    // the parts folder's error reached its log, without a box.
    ASSERT_NE(gui.shell, nullptr);
    EXPECT_FALSE(gui.shell->IsShown());
    EXPECT_EQ(wxTheApp->GetTopWindow(), gui.shell);
    EXPECT_EQ(gui.dialogParent, gui.shell);
    EXPECT_EQ(gui.shell->gui, &gui);
    EXPECT_EQ(gui.shell->GetTitle(), "Kestrane");
    EXPECT_EQ(gui.shell->statusBar->GetStatusText(0), "Disconnected.");
    ASSERT_EQ(gui.transactionLog.size(), 1u);
    EXPECT_EQ(gui.transactionLog[0].text, "parts/broken.xml: not a part file");
    EXPECT_EQ(gui.shell->logList->GetItemCount(), 1);
    EXPECT_TRUE(gui.shown.empty());

    while (gui.shown.empty() && Clock::now() - start < std::chrono::seconds(5)) yieldFor(20);
    ASSERT_EQ(gui.shown.size(), 1u);
    EXPECT_GE(gui.shown[0] - start, std::chrono::milliseconds(_SplashScreen::SPLASH_MINIMUM_MS));
    EXPECT_EQ(gui.splash->window, nullptr);
    EXPECT_TRUE(gui.shell->IsShown());
    yieldFor(50);
    EXPECT_EQ(gui.shown.size(), 1u);
    EXPECT_TRUE(modal.shown().empty());
}

// A frame that takes longer than the minimum: the expiry finds it not ready,
// and the end of its construction shows the main window at once.
TEST_F(GuiStartupTest, SlowMainFrameIsShownAsSoonAsItIsBuilt) {
    ShowRecorder gui;
    _SplashScreen splash(&gui, wxBitmap(30, 20));
    splash.window = new wxFrame(nullptr, wxID_ANY, wxEmptyString);
    splash.window->Show();
    splash.StartOnce(50);
    yieldFor(150);
    EXPECT_TRUE(gui.shown.empty());
    splash.mainWindowReady = true;
    splash.Notify();
    EXPECT_EQ(gui.shown.size(), 1u);
    EXPECT_EQ(splash.window, nullptr);
    splash.Notify();
    EXPECT_EQ(gui.shown.size(), 1u);
}

using ScreensGui = GuiTest;

TEST_F(ScreensGui, Splash) {
    ShowRecorder gui;
    FakeModels models(gui);
    gui.createMainWindow();
    ASSERT_NE(gui.splash->window, nullptr);
    gui.splash->Stop();  // stays up for the picture
    gui.splash->window->Move(0, 0);
    screen(gui.splash->window, "splash");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
