#pragma once

// Small helpers every window of the front end uses. Main thread only.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/string.h>

class wxListCtrl;
class wxTopLevelWindow;
class wxWindow;

namespace orvanta::kestrane::gui::ui::wx::_ {

// Centres the window, keeping its size, on the display under the mouse pointer
// (the display's full area, not its work area).
void centreOnPointerDisplay(wxWindow* window);

// Gives a top-level window the program's icon (16, 32 and 48 pixels).
void setAppIcon(wxTopLevelWindow* window);

// Sets the toolkit's environment; call it before the toolkit starts (wxEntry,
// wxEntryStart). GTK's overlay scroll bars show only while the pointer moves
// over a scrolled window, so rows of a list or of the hex editor out of sight
// would go unnoticed: GTK_OVERLAY_SCROLLING=0 keeps every scroll bar shown,
// those of windows the program draws itself included. A value the user set is
// replaced: GTK heeds only "0", so any other value could only hide them again.
void setToolkitEnvironment();

// Message boxes ------------------------------------------------------------
//
// Each takes a format and its arguments, shows one modal box and returns the
// identifier of the button that closed it. Formatting is wxString::Format,
// which checks every argument against its conversion; narrow strings (the
// models' texts) are taken as UTF-8. A text made at run time goes in as the
// argument of "%s", never as the format, so a per-cent sign in it shows as is.

constexpr int MESSAGE_WRAP_WIDTH = 400;

// Breaks text into lines of at most `limit` pixels, given the pixel width of
// each prefix (widths[k]: the first k + 1 characters). Breaks go after a blank;
// a word wider than the limit stays whole; line feeds and breaks become CR LF.
wxString wrapMessage(const wxString& text, const std::vector<int>& widths, int limit = MESSAGE_WRAP_WIDTH);

// Wraps the text at MESSAGE_WRAP_WIDTH pixels of the screen's default font and
// shows it in a modal message box; returns the closing button's identifier.
int showWrappedMessage(wxWindow* parent, const wxString& caption, long style, const wxString& text);

namespace formatting {

// Narrow texts are UTF-8 here; wx alone would decode them by the C locale.
inline wxString argument(const std::string& text) { return wxString::FromUTF8(text); }
inline wxString argument(const char* text) { return wxString::FromUTF8(text ? text : ""); }
inline wxString argument(char* text) { return argument(static_cast<const char*>(text)); }
template <typename T>
T&& argument(T&& value) {
    return std::forward<T>(value);
}

template <typename... Args>
wxString format(const wxString& format, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
        return wxString::Format(format);
    else
        return wxString::Format(format, argument(std::forward<Args>(args))...);
}

}  // namespace formatting

// "Question", OK and Cancel.
template <typename... Args>
int askOkCancel(wxWindow* parent, const wxString& format, Args&&... args) {
    return showWrappedMessage(parent, _("Question"), wxOK | wxCANCEL | wxICON_QUESTION,
                              formatting::format(format, std::forward<Args>(args)...));
}

// "Question", Yes and No (and Cancel when asked), No the default.
template <typename... Args>
int askYesNo(wxWindow* parent, bool withCancel, const wxString& format, Args&&... args) {
    return showWrappedMessage(parent, _("Question"),
                              wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | (withCancel ? wxCANCEL : 0),
                              formatting::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
int showErrorBox(wxWindow* parent, const wxString& format, Args&&... args) {
    return showWrappedMessage(parent, _("Error"), wxOK | wxICON_ERROR,
                              formatting::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
int showWarningBox(wxWindow* parent, const wxString& format, Args&&... args) {
    return showWrappedMessage(parent, _("Warning"), wxOK | wxICON_EXCLAMATION,
                              formatting::format(format, std::forward<Args>(args)...));
}

// Report lists ---------------------------------------------------------------

// Inserts a column 50 pixels wide.
void insertListColumn(wxListCtrl* list, long column, const wxString& heading, int alignment);

// Sizes each column to the width of its sample text (UTF-8; null or missing:
// the column's content). When every column had a sample and they leave room,
// the last column takes the rest of the list's width. A null list: nothing.
void setListColumnWidths(wxListCtrl* list, const std::vector<const char*>& samples);

class ListResizeHandler;

// Keeps the list's last column stretched to the list's right edge, never
// narrower than its content (autosizeLastColumn) or its width now. The handler
// lives as long as the list; it is returned only for tests. A null list: null.
ListResizeHandler* attachListResizeHandler(wxListCtrl* list, bool autosizeLastColumn);

}  // namespace orvanta::kestrane::gui::ui::wx::_
