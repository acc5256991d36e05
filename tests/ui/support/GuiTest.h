#pragma once

// The fixture of window tests.
//
// - `modal` answers modal dialogs and message boxes (ModalAnswers.h).
// - idle() delivers what is queued (pending and idle events, deferred
//   deletions, repaints); yieldFor(ms) keeps doing so for that long, so timers
//   that fall due meanwhile fire.
// - frame() is a shown top-level window to put the window under test in.
// - TearDown destroys every top-level window left, so no test sees another's.
// - screen(window, name) saves the window as name.png for scripts/screens
//   (Screenshot.h); put such tests in a suite whose name starts with "Screens".

#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "tests/ui/support/ModalAnswers.h"

namespace orvanta::kestrane::gui::tests {

void idle();
void yieldFor(int milliseconds);

class GuiTest : public testing::Test {
protected:
    void TearDown() override;

    // A 400 x 300 frame, created on first use, shown at the top-left corner.
    wxFrame* frame();
    // Shows the window's top-level parent, lets it paint, and saves the window.
    void screen(wxWindow* window, const std::string& name);

    ModalAnswers modal;

private:
    wxFrame* testFrame = nullptr;
};

}  // namespace orvanta::kestrane::gui::tests
