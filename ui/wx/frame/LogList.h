#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "data/TransactionLogEntry.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

class ListResizeHandler;

// The transaction-log view of the main frame: a virtual report list of the
// entries appended to it, one row each, in four columns (severity icon,
// index, time stamp, summary). The list asks for a row's texts only when it
// paints the row, so appending costs the same however long the log is, and
// the rows of one burst are painted together when the event loop next runs.
//
// DeleteAllItems empties the list and forgets its entries. Main thread only.
class _LogList : public wxListCtrl {
public:
    // The style gains wxLC_VIRTUAL.
    _LogList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~_LogList() override;

    // Hands the last column's fitting the width of the rows' summaries, which
    // it cannot measure itself in a virtual list. Call it once, after the
    // fitting is attached, so that this list forgets its entries before the
    // fitting sees DeleteAllItems.
    void fitSummariesWith(ListResizeHandler* handler);

    // One row for the entry, after the others.
    void append(const TransactionLogEntry& entry);

    // Scrolls the row wholly into the rows' area, as it is once the scroll
    // bars that the rows and columns need are shown.
    void showRow(long item);

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    void onDeleteAll(wxListEvent& event);
    void onSize(wxSizeEvent& event);
    const TransactionLogEntry* row(long item) const;

    std::vector<TransactionLogEntry> entries;
    ListResizeHandler* fitting = nullptr;
    wxSize laidOutClientSize;  // the client size the rows' area was last fitted to
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
