#include "ui/wx/widgets/WindowUtilities.h"

#include <wx/display.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace orvanta::kestrane::gui::ui::wx::_ {

void centreOnPointerDisplay(wxWindow* window)
{
    int display = wxDisplay::GetFromPoint(wxGetMousePosition());
    // The pointer is always on some display; should it not be, the first one.
    if (display == wxNOT_FOUND)
        display = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
    const wxSize size = window->GetSize();
    window->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
