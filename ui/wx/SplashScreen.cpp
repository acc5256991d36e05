#include "ui/wx/SplashScreen.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

_SplashScreen::_SplashScreen(_Gui* gui, const wxBitmap& bitmap) : bitmap(bitmap), gui(gui) { SetOwner(this); }

_SplashScreen::~_SplashScreen() { Stop(); }

void _SplashScreen::Notify() {
    // A one-shot timer counts as stopped once its expiry is delivered.
    // No window left: the main window has been shown already.
    if (!mainWindowReady || IsRunning() || !window) return;
    window->Close(false);
    window = nullptr;
    if (gui) gui->showMainWindow(true);
}

void _SplashScreen::onPaint(wxPaintEvent&) {
    if (!window) return;
    wxPaintDC dc(window);
    if (!bitmap.IsOk()) return;
    wxMemoryDC memory;
    memory.SelectObjectAsSource(bitmap);
    dc.Blit(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), &memory, 0, 0, wxCOPY);
    memory.SelectObject(wxNullBitmap);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
