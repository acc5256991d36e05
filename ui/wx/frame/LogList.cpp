#include "ui/wx/frame/LogList.h"

#include <algorithm>

#include "ui/TransactionLog.h"
#include "ui/wx/widgets/ListResizeHandler.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// A column's width as the list's own autosizing gives it: the widest text,
// at least the margin, and the margin once more.
constexpr int AUTOSIZE_MARGIN = 10;

int fittedWidth(int textWidth) { return std::max(textWidth, AUTOSIZE_MARGIN) + AUTOSIZE_MARGIN; }

enum Column { COLUMN_ICON, COLUMN_INDEX, COLUMN_TIMESTAMP, COLUMN_SUMMARY };

// A CR LF pair shows as a blank and the line feed; a lone CR or LF stays.
wxString summaryText(const std::string& text) {
    std::string shown = text;
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
        if (shown[k] == '\r' && shown[k + 1] == '\n') shown[k] = ' ';
    }
    return wxString::FromUTF8(shown);
}

}  // namespace

_LogList::_LogList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_VIRTUAL) {
    Bind(wxEVT_SIZE, &_LogList::onSize, this);
}

_LogList::~_LogList() {
    // The list's rows window, destroyed after this, still reports deleting
    // every row.
    Unbind(wxEVT_LIST_DELETE_ALL_ITEMS, &_LogList::onDeleteAll, this);
}

void _LogList::fitSummariesWith(ListResizeHandler* handler) {
    fitting = handler;
    // Bound after the fitting's own handler, so it runs before that one.
    Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &_LogList::onDeleteAll, this);
}

void _LogList::append(const TransactionLogEntry& entry) {
    entries.push_back(entry);
    if (fitting) {
        const int width = fittedWidth(GetTextExtent(summaryText(entry.text)).GetWidth());
        // The first row after an empty list sets the width anew.
        if (entries.size() == 1 || width > fitting->lastColumnMinWidth) fitting->lastColumnMinWidth = width;
    }
    SetItemCount(static_cast<long>(entries.size()));
}

void _LogList::showRow(long item) {
    EnsureVisible(item);
    if (GetClientSize() == laidOutClientSize) return;
    // Scrolling showed or hid a scroll bar, and GTK fits the rows' area to the
    // client size left only when it next lays out the window: until then the
    // area counts a new horizontal bar's height as rows, and the row would end
    // up under the bar. The list's own sizing fits the area now, a round for
    // each bar (the first can bring the second), frozen so that it paints with
    // the rest of the burst.
    Freeze();
    for (int round = 0; round < 2 && GetClientSize() != laidOutClientSize; ++round) SendSizeEvent();
    Thaw();
    EnsureVisible(item);
}

const TransactionLogEntry* _LogList::row(long item) const {
    // DeleteAllItems forgets the entries before the list's count drops.
    if (item < 0 || static_cast<std::size_t>(item) >= entries.size()) return nullptr;
    return &entries[static_cast<std::size_t>(item)];
}

wxString _LogList::OnGetItemText(long item, long column) const {
    const TransactionLogEntry* entry = row(item);
    if (!entry) return wxEmptyString;
    switch (column) {
    case COLUMN_INDEX: return wxString::Format("%d", static_cast<int>(entry->index));
    case COLUMN_TIMESTAMP: return wxString::FromUTF8(ui::_::formatTimestamp(entry->time));
    case COLUMN_SUMMARY: return summaryText(entry->text);
    default: return wxEmptyString;
    }
}

int _LogList::OnGetItemImage(long item) const {
    // The image list holds the severities' icons at their values; -1 is none.
    const TransactionLogEntry* entry = row(item);
    return entry ? entry->severity : -1;
}

void _LogList::onSize(wxSizeEvent& event) {
    // Handled before the list's own sizing, which fits the rows' area to this
    // client size.
    laidOutClientSize = GetClientSize();
    event.Skip();
}

void _LogList::onDeleteAll(wxListEvent& event) {
    entries.clear();
    entries.shrink_to_fit();
    if (fitting) fitting->lastColumnMinWidth = fittedWidth(0);
    event.Skip();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
