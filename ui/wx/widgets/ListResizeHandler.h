#pragma once

#include <wx/listctrl.h>
#include <wx/timer.h>

namespace orvanta::kestrane::gui::ui::wx::_ {

// Stretches a report list's last column over the free width of the list.
// Size events come in bursts while a window is resized: the columns are
// recomputed once, 200 ms after the last one; item and column changes
// recompute at once. Owned by nobody: made by attachListResizeHandler, it
// deletes itself when its list is destroyed, after unbinding every handler,
// since the dying list still sends events after its destroy event.
class ListResizeHandler : public wxTimer {
public:
    static constexpr int DELAY_MS = 200;

    ListResizeHandler(wxListCtrl* list, bool autosizeLastColumn);
    ~ListResizeHandler() override;

    void Notify() override;

    wxListCtrl* list;
    int lastColumnMinWidth = 0;
    bool autosizeLastColumn;

private:
    void resizeStep();
    void onListSize(wxSizeEvent& event);
    void onItemsChanged(wxListEvent& event);
    void onColumnDragEnd(wxListEvent& event);
    void onListDestroy(wxWindowDestroyEvent& event);
    void unbindAll();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
