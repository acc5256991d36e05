#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>

class wxFrame;
class wxPaintEvent;

namespace orvanta::kestrane::gui::ui::wx::_ {

class _Gui;

// The splash window shown while the main frame is built, and the one-shot
// timer that keeps it up for at least SPLASH_MINIMUM_MS. The main window is
// shown once, at the later of the timer's expiry and the end of the frame's
// construction (both reach Notify). Main thread only.
class _SplashScreen : public wxTimer {
public:
    static constexpr int SPLASH_MINIMUM_MS = 1250;

    _SplashScreen(_Gui* gui, const wxBitmap& bitmap);
    ~_SplashScreen() override;

    void Notify() override;
    void onPaint(wxPaintEvent& event);

    wxFrame* window = nullptr;  // destroyed by its own close, never deleted here
    wxBitmap bitmap;
    _Gui* gui = nullptr;
    bool mainWindowReady = false;
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
