// The dialogs that the windowing user interface opens for the frame.

#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

void _Gui::addAdapters() {}
void _Gui::choosePart() {}

}  // namespace orvanta::kestrane::gui::ui::wx::_
