#pragma once

#include <wx/control.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include <memory>
#include <string>

#include "ui/wx/hexedit/HexCaret.h"
#include "ui/wx/hexedit/HexEditLogic.h"

// Sent after every change of the editor's bytes: a plain command event with
// the control's identifier and the control as its object, processed at once by
// the control's own handler and then, as every command event, by its parents.
wxDECLARE_EVENT(wxEVT_COMMAND_HEXEDIT_CHANGED, wxCommandEvent);

// The hex editor: rows of 16 bytes, each with its offset, its bytes as
// hexadecimal pairs and as characters, editable in either column. A heading
// strip across the top and a scrolled data area below it are its two children.
//
// Owning the data: `data` (inherited) holds the bytes. An owner that changes
// them brackets the change: discardPendingNibble, the change (and, when it
// replaces or clears the whole buffer, `selecting` = false), then
// notifyDataChanged, which lays out, repaints and sends the changed event.
// Freeze/Thaw batch several changes into one event at the outermost Thaw.
//
// Reading the data for the user (Program, Verify, Save File): settledData().
// It drops a half-typed byte first (its placeholder 0x00 never leaves the
// editor) and returns the bytes. The changed-event handler keeps the
// data-present flag from settledSize(), which touches nothing: it runs while
// the user types, and settledData there would eat the digit just typed.
//
// Keys and pastes keep the data within the data files' 100 MB limit, as Fill
// and Load do: one that would grow it past the limit shows a warning and
// changes nothing.
//
// Main thread only. The control is destroyed with its parent window.
class wxHexEditCtrl : public wxControl, public orvanta::kestrane::gui::ui::wx::_::_HexEditLogic {
public:
    wxHexEditCtrl();
    wxHexEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxNO_BORDER,
                  const wxValidator& validator = wxDefaultValidator, const wxString& name = "panel");
    ~wxHexEditCtrl() override;

    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxNO_BORDER,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = "panel");

    // The focus always ends in the data area.
    void SetFocus() override;
    // With a rectangle (control coordinates), only the children it meets.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    bool SetCursor(const wxCursor& cursor) override;
    // The editor's own freeze count (the library's Freeze/Thaw are not
    // virtual): Thaw lays out and announces once the count is back at 0, and
    // a Thaw without a Freeze announces too.
    void Freeze();
    void Thaw();

    wxWindow* headerWindow = nullptr;
    wxScrolledWindow* dataWindow = nullptr;
    std::unique_ptr<orvanta::kestrane::gui::ui::wx::_::_HexCaret> caret;
    std::unique_ptr<wxFont> labelFont;
    std::unique_ptr<wxFont> dataFont;

protected:
    void measureText(Font font, const std::string& text, int* width, int* height) const override;
    void visibleClientSize(int* width, int* height) const override;
    int firstVisibleRow() const override;
    int horizontalScrollUnits() const override;
    int horizontalUnitPixels() const override;
    void scrollView(int horizontalUnits, int row) override;
    void setVirtualRows(int rows) override;
    void repaint() override;
    void caretChanged() override;
    void sendChangedEvent() override;
    void takeFocus() override;
    bool writeClipboard(const std::string& text) override;
    bool readClipboard(std::string* text) override;
    void showPasteError() override;
    void showSizeLimitWarning(int limitMegabytes) override;

private:
    void resetState();
    void onSize(wxSizeEvent& event);
    void placeChildren();
    void onPaintHeader(wxPaintEvent& event);
    void onPaintData(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onHeaderSetFocus(wxFocusEvent& event);
    void onDataSetFocus(wxFocusEvent& event);
    void onDataKillFocus(wxFocusEvent& event);
    void onScroll(wxScrollWinEvent& event);
    void onChar(wxKeyEvent& event);
    void onMouseButton(wxMouseEvent& event);
    void onMouseMotion(wxMouseEvent& event);
    void onParentLeftUp(wxMouseEvent& event);
    void onParentMotion(wxMouseEvent& event);
    void paintCaret(wxDC& dc);

    // The parent whose mouse events the control follows during a drag.
    wxWindow* boundParent = nullptr;
    // Horizontal scroll of the last data paint; the heading strip follows it.
    int paintedScroll = 0;

    wxDECLARE_DYNAMIC_CLASS(wxHexEditCtrl);
    wxDECLARE_EVENT_TABLE();
};
