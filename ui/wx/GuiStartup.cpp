// Start-up: the windowing library's entry, the splash screen and the main
// window.

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/intl.h>

#include "ui/wx/Application.h"
#include "ui/wx/Gui.h"
#include "ui/wx/Resources.h"
#include "ui/wx/SplashScreen.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::string _Gui::noDisplayMessage() {
    if (environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY")) return std::string();
    return "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
}

int _Gui::run(int argc, char** argv) {
    theGui = this;
    // Names the factory here too, so a static link keeps the application.
    wxApp::SetInitializerFunction(wxCreateApp);
    // The toolkit takes the first argument as the program's name.
    static char programName[] = "kestrane";
    std::vector<char*> arguments{programName};
    for (int k = 0; k < argc; ++k) arguments.push_back(argv[k]);
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    setToolkitEnvironment();
    return wxEntry(count, arguments.data());
}

void _Gui::createMainWindow() {
    const wxBitmap bitmap = embeddedBitmap("splash.xpm");
    auto* screen = new _SplashScreen(this, bitmap);
    screen->window = new wxFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(100, 100),
                                 wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR, "frame");
    screen->window->Bind(wxEVT_PAINT, &_SplashScreen::onPaint, screen);
    screen->window->SetClientSize(bitmap.GetWidth(), bitmap.GetHeight());
    centreOnPointerDisplay(screen->window);
    screen->StartOnce(_SplashScreen::SPLASH_MINIMUM_MS);
    splash = screen;
    // The picture must be on screen while the frame is built.
    // Before the main loop runs, a yield needs a loop of its own; the window
    // maps and paints within a few rounds.
    screen->window->Show();
    screen->window->Update();
    {
        wxEventLoopGuarantor loop;
        for (int round = 0; round < 5; ++round) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }

    frameCreate();
    dialogParent = frameWindow();

    screen->mainWindowReady = true;
    screen->Notify();
    if (frameWindow()) centreOnPointerDisplay(frameWindow());
    frameStatusBarText(_("Disconnected."));
    flushMessages(false);
}

void _Gui::showMainWindow(bool show) {
    if (wxWindow* window = frameWindow()) window->Show(show);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
