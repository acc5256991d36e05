#pragma once

#include <wx/app.h>

namespace orvanta::kestrane::gui::ui::wx::_ {

// The windowing library's application object: start-up builds the splash and
// the main frame through the windowing user interface; an exception escaping
// an event handler becomes a log entry and the program goes on.
class _Application : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;

    // The text logged for the exception in flight ("Unhandled Exception
    // Caught" and what is known of it). Call only inside a catch handler.
    static std::string currentExceptionText();

private:
    wxDECLARE_CLASS(_Application);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_

// The application factory the windowing library calls in wxEntry.
wxAppConsole* wxCreateApp();
