#pragma once

// Saving windows as PNG pictures, as a person sees them on the screen.
//
// grabWindow returns what the window shows now (already shown and painted).
// grabScreen shows, raises and paints the window's top-level parent and returns
// the window's area of the screen, so nothing may cover it (under Xvfb there is
// no window manager and nothing else is); empty when the display cannot be read.
// saveWindowPng saves that picture, or grabWindow's when there is none.
// saveScreen does the same into $KESTRANE_SCREENS_DIR/<name>.png when that
// variable is set (scripts/screens sets it), and otherwise only shows and
// paints the window, so a screen test still runs as a smoke test.

#include <string>

#include <wx/image.h>

class wxWindow;

namespace orvanta::kestrane::gui::tests {

wxImage grabWindow(wxWindow* window);
wxImage grabScreen(wxWindow* window);
bool saveWindowPng(wxWindow* window, const std::string& path);
void saveScreen(wxWindow* window, const std::string& name);

}  // namespace orvanta::kestrane::gui::tests
