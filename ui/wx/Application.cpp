#include "ui/wx/Application.h"

#include <wx/image.h>

#include "ui/wx/Gui.h"
#include "ui/wx/SplashScreen.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

wxIMPLEMENT_CLASS(_Application, wxApp);

wxBEGIN_EVENT_TABLE(_Application, wxApp) wxEND_EVENT_TABLE()

    bool _Application::OnInit() {
    // No wxApp::OnInit: the application core has read the command line.
    wxInitAllImageHandlers();
    if (theGui) theGui->createMainWindow();
    return true;
}

int _Application::OnExit() {
    // The splash is a timer: it must go while the library still runs, not
    // when the user interface is released after the library has ended.
    if (theGui) {
        delete theGui->splash;
        theGui->splash = nullptr;
    }
    return wxApp::OnExit();
}

std::string _Application::currentExceptionText() {
    std::string text = "Unhandled Exception Caught";
    try {
        throw;
    } catch (const data::_::_Exception& error) {
        text += ": " + error.message;
    } catch (...) {
        text += " of unknown type";
    }
    return text;
}

bool _Application::OnExceptionInMainLoop() {
    // Only queued: the log takes it at the next drain. Nothing here can raise
    // again, so a second fault while this one is told cannot recurse.
    try {
        const std::string text = currentExceptionText();
        if (theGui) theGui->queueMessage(data::_::_Exception(text, SEVERITY_ERROR), -1);
    } catch (...) {}
    return true;
}

}  // namespace orvanta::kestrane::gui::ui::wx::_

wxIMPLEMENT_APP_NO_MAIN(orvanta::kestrane::gui::ui::wx::_::_Application);
