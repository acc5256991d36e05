/*
 * Helpers shared by the program's windows: placing a window on the pointer's display, setting the
 * icon and the toolkit environment, wrapping message texts by pixel width before a modal box shows
 * them, and sizing report-list columns. wrapMessage only takes the prefix widths that
 * showWrappedMessage measures, so it needs no display.
 */
#include "ui/wx/widgets/WindowUtilities.h"

#include <cstddef>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/iconbndl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ui/wx/Resources.h"
#include "ui/wx/widgets/ListResizeHandler.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// The six ASCII white-space characters; only these end a word for wrapping.
bool isBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void centreOnPointerDisplay(wxWindow* window) {
    int display = wxDisplay::GetFromPoint(wxGetMousePosition());
    // The pointer is always on some display; should it not be, the first one.
    if (display == wxNOT_FOUND) display = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
    const wxSize size = window->GetSize();
    // Example: a display at x 1920, 1920 wide, and a window 800 wide give x = 1920 + 560 = 2480; a
    // window larger than the display gets a negative offset and overhangs both sides.
    window->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

void setAppIcon(wxTopLevelWindow* window) {
    wxIconBundle icons;
    // The bundle lets the platform pick the closest size for each place it shows the icon.
    for (const char* name : {"ovlogo16", "ovlogo32", "ovlogo48"}) {
        wxIcon icon;
        icon.CopyFromBitmap(embeddedBitmap(name));
        icons.AddIcon(icon);
    }
    window->SetIcons(icons);
}

void setToolkitEnvironment() {
#ifdef __WXGTK__
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
#endif
}

wxString wrapMessage(const wxString& text, const std::vector<int>& widths, int limit) {
    const std::size_t n = text.length();
    // The pixel width of text[s..p] is widths[p] - widthBefore(s); widthBefore(0) is 0 since
    // widths[k] covers k + 1 characters.
    auto widthBefore = [&](std::size_t start) { return start == 0 ? 0 : widths[start - 1]; };
    wxString out;
    std::size_t s = 0;
    std::size_t p = 0;
    while (p < n) {
        if (text[p] == '\n') {
            out += text.Mid(s, p - s) + "\r\n";
            s = p = p + 1;
            continue;
        }
        // Example, 10 pixels a character and a limit of 400: from s = 0 every character up to p =
        // 39 fits, and p = 40 (410 pixels) starts the search for a break.
        if (widths[p] - widthBefore(s) <= limit) {
            ++p;
            continue;
        }
        // Break after the last blank of the line; a word wider than the limit
        // stays whole and breaks at the first blank after it.
        std::size_t b = p;
        bool found = false;
        for (std::size_t k = p; k-- > s;) {
            if (isBlank(text[k])) {
                b = k;
                found = true;
                break;
            }
        }
        for (std::size_t k = p; !found && k < n; ++k) {
            if (isBlank(text[k])) {
                b = k;
                found = true;
            }
        }
        if (!found) {
            p = n;
            break;
        }
        // A line feed as the break is the line's end itself, not one more line.
        out += text.Mid(s, text[b] == '\n' ? b - s : b - s + 1) + "\r\n";
        std::size_t next = b;
        while (next < n && isBlank(text[next])) ++next;
        s = p = next;
    }
    // The last line, or the rest after an unbreakable word, goes out without a trailing CR LF.
    out += text.Mid(s, p - s);
    return out;
}

int showWrappedMessage(wxWindow* parent, const wxString& caption, long style, const wxString& text) {
    std::vector<int> widths;
    // An empty text measures nothing; wrapMessage then never reads widths.
    if (!text.empty()) {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        wxArrayInt extents;
        dc.GetPartialTextExtents(text, extents);
        widths.assign(extents.begin(), extents.end());
        // Some back ends give fewer widths than characters for control codes.
        widths.resize(text.length(), widths.empty() ? 0 : widths.back());
    }
    wxMessageDialog box(parent, wrapMessage(text, widths), caption, style);
    return box.ShowModal();
}

void insertListColumn(wxListCtrl* list, long column, const wxString& heading, int alignment) {
    list->InsertColumn(column, heading, alignment, 50);
}

void setListColumnWidths(wxListCtrl* list, const std::vector<const char*>& samples) {
    if (!list) return;
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    const int columns = list->GetColumnCount();
    bool everyColumnSampled = true;
    int sum = 0;
    for (int column = 0; column < columns; ++column) {
        const std::size_t k = static_cast<std::size_t>(column);
        if (k >= samples.size() || !samples[k]) {
            list->SetColumnWidth(column, wxLIST_AUTOSIZE);
            everyColumnSampled = false;
            continue;
        }
        const int width = dc.GetTextExtent(wxString::FromUTF8(samples[k])).GetWidth();
        list->SetColumnWidth(column, width);
        sum += width;
    }
    const int clientWidth = list->GetClientSize().GetWidth();
    // Example: a client 600 wide and samples 100, 150 and 200 pixels wide give the last column 200
    // + 600 - 450 = 350.
    if (columns > 0 && everyColumnSampled && sum < clientWidth)
        list->SetColumnWidth(columns - 1, list->GetColumnWidth(columns - 1) + clientWidth - sum);
}

ListResizeHandler* attachListResizeHandler(wxListCtrl* list, bool autosizeLastColumn) {
    if (!list) return nullptr;
    // Nobody owns the result: the handler deletes itself on the list's destroy event.
    return new ListResizeHandler(list, autosizeLastColumn);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
