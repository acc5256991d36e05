#pragma once

// The application object of the GUI test executable (support/GuiTestMain.cpp
// starts it once for the whole run, without a main loop and with no window).
//
// - A wx assertion fails the running test (wxSetAssertHandler), from any thread.
// - An exception escaping an event handler fails the running test and is then
//   dropped, so the next events still arrive.
// - pendingDeletes() runs the deletions wx defers to idle time (Destroy).

#include <wx/app.h>

namespace orvanta::kestrane::gui::tests {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    void pendingDeletes() { DeletePendingObjects(); }
};

GuiTestApp& guiTestApp();

// The assertion handler the main installs: the running test fails.
void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message);

}  // namespace orvanta::kestrane::gui::tests
