/*
 * Keeps a report list's last column filling the list's width. The constructor binds the list's
 * size, item, column-drag and destroy events to this timer, and every path ends in resizeStep.
 * Size events only restart the timer, so a burst of them leads to one step from Notify, while item
 * and column events run the step at once. The destroy event unbinds every handler and deletes the
 * object.
 */
#include "ui/wx/widgets/ListResizeHandler.h"

#include <algorithm>

namespace orvanta::kestrane::gui::ui::wx::_ {

ListResizeHandler::ListResizeHandler(wxListCtrl* list, bool autosizeLastColumn)
    : list(list), autosizeLastColumn(autosizeLastColumn) {
    const int columns = list->GetColumnCount();
    // The last column's width at attach time becomes its floor; a list with no columns yet starts
    // from 0.
    if (columns > 0) lastColumnMinWidth = list->GetColumnWidth(columns - 1);
    list->Bind(wxEVT_SIZE, &ListResizeHandler::onListSize, this);
    list->Bind(wxEVT_LIST_INSERT_ITEM, &ListResizeHandler::onItemsChanged, this);
    list->Bind(wxEVT_LIST_DELETE_ITEM, &ListResizeHandler::onItemsChanged, this);
    list->Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &ListResizeHandler::onItemsChanged, this);
    list->Bind(wxEVT_LIST_COL_END_DRAG, &ListResizeHandler::onColumnDragEnd, this);
    list->Bind(wxEVT_DESTROY, &ListResizeHandler::onListDestroy, this);
}

ListResizeHandler::~ListResizeHandler() { list = nullptr; }

void ListResizeHandler::Notify() { resizeStep(); }

void ListResizeHandler::resizeStep() {
    const int last = list->GetColumnCount() - 1;
    if (last < 0) return;
    int others = 0;
    for (int column = 0; column < last; ++column) others += list->GetColumnWidth(column);
    const int clientWidth = list->GetClientSize().GetWidth();
    if (autosizeLastColumn) {
        // Autosizing first sets the column to its content, and that width becomes the new floor,
        // so the stretch below never cuts content off.
        list->SetColumnWidth(last, wxLIST_AUTOSIZE);
        lastColumnMinWidth = list->GetColumnWidth(last);
    }
    // The column takes what the other columns leave, but never less than its floor: client 500,
    // others 300 and floor 150 give 200; client 400 gives 150 and the list scrolls sideways.
    list->SetColumnWidth(last, std::max(clientWidth - others, lastColumnMinWidth));
    list->Refresh(true);
}

void ListResizeHandler::onListSize(wxSizeEvent& event) {
    // A restart while running moves the step to 200 ms after this event.
    StartOnce(DELAY_MS);
    event.Skip();
}

void ListResizeHandler::onItemsChanged(wxListEvent& event) {
    resizeStep();
    event.Skip();
}

void ListResizeHandler::onColumnDragEnd(wxListEvent& event) {
    resizeStep();
    event.Skip();
}

void ListResizeHandler::onListDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // The destroy events of the list's own child windows pass through here too.
    if (event.GetEventObject() != list) return;
    unbindAll();
    delete this;
}

void ListResizeHandler::unbindAll() {
    list->Unbind(wxEVT_SIZE, &ListResizeHandler::onListSize, this);
    list->Unbind(wxEVT_LIST_INSERT_ITEM, &ListResizeHandler::onItemsChanged, this);
    list->Unbind(wxEVT_LIST_DELETE_ITEM, &ListResizeHandler::onItemsChanged, this);
    list->Unbind(wxEVT_LIST_DELETE_ALL_ITEMS, &ListResizeHandler::onItemsChanged, this);
    list->Unbind(wxEVT_LIST_COL_END_DRAG, &ListResizeHandler::onColumnDragEnd, this);
    list->Unbind(wxEVT_DESTROY, &ListResizeHandler::onListDestroy, this);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
