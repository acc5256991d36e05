/*
 * Pumps the wx event loop for tests and cleans up after them. idle() runs pending events, yields,
 * idle handlers and the test app's pending deletions for several rounds, and yieldFor repeats that
 * for a span of time. GuiTest::TearDown destroys every top-level window and fails if any survives.
 * frame() builds one shown frame per test on first use.
 */
#include "tests/ui/support/GuiTest.h"

#include <chrono>
#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "tests/ui/support/GuiTestApp.h"
#include "tests/ui/support/Screenshot.h"

namespace orvanta::kestrane::gui::tests {

void idle() {
    // Several rounds: handling one event can queue the next.
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        guiTestApp().pendingDeletes();
    }
}

void yieldFor(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The do-while runs at least one round even for zero milliseconds, and the final idle()
    // handles what arrived during the last sleep.
    do {
        idle();
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < until);
    idle();
}

void GuiTest::TearDown() {
    // Destroy only schedules the deletion; idle() runs it.
    std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* window : windows) window->Destroy();
    // Cleared so the next test's frame() builds a new frame.
    testFrame = nullptr;
    idle();
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "a top-level window outlived its test";
}

wxFrame* GuiTest::frame() {
    if (!testFrame) {
        // Created on first use and shown with events run, so the frame has its size before widgets
        // are laid out in it.
        testFrame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(400, 300));
        testFrame->Show();
        idle();
    }
    return testFrame;
}

void GuiTest::screen(wxWindow* window, const std::string& name) { saveScreen(window, name); }

}  // namespace orvanta::kestrane::gui::tests
