#pragma once

// Small helpers every window of the front end uses. Main thread only.

class wxWindow;

namespace orvanta::kestrane::gui::ui::wx::_ {

// Centres the window, keeping its size, on the display under the mouse pointer
// (the display's full area, not its work area).
void centreOnPointerDisplay(wxWindow* window);

}  // namespace orvanta::kestrane::gui::ui::wx::_
