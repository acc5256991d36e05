/*
 * Puts the inherited hex-editing logic into a wxWidgets control. create builds two children, a
 * heading strip and a scrolled data area, and binds their paint, mouse, key, focus and scroll
 * events to handlers here, which hand the input to the logic's handle* methods. The logic calls
 * back through the protected overrides to measure text, read and move the scroll position,
 * repaint, use the clipboard, show messages and send the changed event. The parent window is bound
 * as well, so a drag that leaves the control keeps selecting; the destructor unbinds it. Before
 * create, most overrides find no children and fall back to the control's own window or return
 * zero.
 */
#include "ui/wx/hexedit/wxHexEditCtrl.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <initializer_list>

#include "ui/wx/widgets/WindowUtilities.h"

wxDEFINE_EVENT(wxEVT_COMMAND_HEXEDIT_CHANGED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(wxHexEditCtrl, wxControl);

// Only the size goes through the table: paint, mouse, key and focus events are not command events,
// so the children's own never climb to this control and are bound on each child in create instead.
wxBEGIN_EVENT_TABLE(wxHexEditCtrl, wxControl) EVT_SIZE(wxHexEditCtrl::onSize) wxEND_EVENT_TABLE()

    using orvanta::kestrane::gui::ui::wx::_::_HexCaret;

// Two-step construction: the object exists without a window until create runs, as creation by
// class name through wxIMPLEMENT_DYNAMIC_CLASS needs.
wxHexEditCtrl::wxHexEditCtrl() = default;

wxHexEditCtrl::wxHexEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name) {
    create(parent, id, pos, size, style, validator, name);
}

wxHexEditCtrl::~wxHexEditCtrl() {
    // The parent can outlive the control; left bound, its next release or motion would call
    // handlers of a destroyed object.
    if (boundParent) {
        boundParent->Unbind(wxEVT_LEFT_UP, &wxHexEditCtrl::onParentLeftUp, this);
        boundParent->Unbind(wxEVT_MOTION, &wxHexEditCtrl::onParentMotion, this);
    }
    // The caret's repaint callback captures this and reaches dataWindow, so it goes before the
    // children.
    caret.reset();
    // The children go before this object does: their last events (a focus
    // lost on destruction) must not reach handlers of a half-destroyed editor.
    for (wxWindow* child : {headerWindow, static_cast<wxWindow*>(dataWindow)})
        if (child) child->SetEvtHandlerEnabled(false);
    DestroyChildren();
    // Nulled so that anything reached while the base classes are destroyed takes the no-children
    // path.
    headerWindow = nullptr;
    dataWindow = nullptr;
}

// Puts the cursor, the modes, the drag and selection flags and the freeze count back to their
// start and forgets the children and the caret; create calls it before anything else.
void wxHexEditCtrl::resetState() {
    readOnly = false;
    freezeCount = 0;
    cursor = 0;
    cursorArea = 0;
    overwrite = 0;
    pendingNibble = 0;
    dragging = false;
    selecting = false;
    offsetDigits = 0;
    headerWindow = nullptr;
    dataWindow = nullptr;
    caret.reset();
}

bool wxHexEditCtrl::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name) {
    resetState();
    // On failure nothing of the editor is built, and the overrides keep seeing no children.
    if (!wxControl::Create(parent, id, pos, size, style, validator, name)) return false;

    labelFont = std::make_unique<wxFont>(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    dataFont = std::make_unique<wxFont>(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // Runs once the fonts exist and before the children, whose position, virtual size, minimum
    // size and scroll rate below read lineHeight and rowWidth.
    updateLayout();

    headerWindow = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // The caller's border bits are masked off the style passed to the data area; every other bit
    // of the style passes through.
    const long borders =
        wxDOUBLE_BORDER | wxSUNKEN_BORDER | wxRAISED_BORDER | wxSIMPLE_BORDER | wxSTATIC_BORDER | wxNO_BORDER;
    // Both scroll bars, and every key as a character event (navigation keys,
    // Tab and Escape included).
    dataWindow = new wxScrolledWindow(this, wxID_ANY, wxPoint(0, lineHeight), wxDefaultSize,
                                      (style & ~borders) | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel");
    // Arrow and page keys then reach onChar for the editing logic instead of scrolling the window
    // by themselves.
    dataWindow->DisableKeyboardScrolling();
    for (wxWindow* child : {headerWindow, static_cast<wxWindow*>(dataWindow)}) {
        // wxBG_STYLE_PAINT is what wxAutoBufferedPaintDC expects; the paint handlers cover the
        // whole window themselves.
        child->SetBackgroundStyle(wxBG_STYLE_PAINT);
        child->SetBackgroundColour(*wxWHITE);
    }
    // Only the data area takes the focus: with the control's own window or
    // the heading strip in the focus chain, Tab would stop there (and bounce
    // back into the data area) instead of moving on.
    SetCanFocus(false);
    headerWindow->SetCanFocus(false);
    dataWindow->SetVirtualSize(rowWidth, lineHeight);
    // Half a row wide and five lines tall: with lineHeight 16 and rowWidth 600 the minimum is 300
    // by 81 pixels.
    SetMinSize(wxSize(rowWidth / 2, 5 * lineHeight + 1));

    headerWindow->Bind(wxEVT_PAINT, &wxHexEditCtrl::onPaintHeader, this);
    headerWindow->Bind(wxEVT_ERASE_BACKGROUND, &wxHexEditCtrl::onEraseBackground, this);
    // Should the strip get the focus anyway, its handler passes it on to the data area.
    headerWindow->Bind(wxEVT_SET_FOCUS, &wxHexEditCtrl::onHeaderSetFocus, this);
    // Both children share the mouse handlers, which tell them apart by the event's object.
    headerWindow->Bind(wxEVT_LEFT_DOWN, &wxHexEditCtrl::onMouseButton, this);
    headerWindow->Bind(wxEVT_MOTION, &wxHexEditCtrl::onMouseMotion, this);
    dataWindow->Bind(wxEVT_PAINT, &wxHexEditCtrl::onPaintData, this);
    dataWindow->Bind(wxEVT_ERASE_BACKGROUND, &wxHexEditCtrl::onEraseBackground, this);
    dataWindow->Bind(wxEVT_LEFT_DOWN, &wxHexEditCtrl::onMouseButton, this);
    dataWindow->Bind(wxEVT_LEFT_UP, &wxHexEditCtrl::onMouseButton, this);
    dataWindow->Bind(wxEVT_MOTION, &wxHexEditCtrl::onMouseMotion, this);
    dataWindow->Bind(wxEVT_CHAR, &wxHexEditCtrl::onChar, this);
    dataWindow->Bind(wxEVT_SET_FOCUS, &wxHexEditCtrl::onDataSetFocus, this);
    dataWindow->Bind(wxEVT_KILL_FOCUS, &wxHexEditCtrl::onDataKillFocus, this);
    // Every scroll-bar action, so the heading and the caret follow any scroll made with the bars.
    for (const auto& type : std::initializer_list<wxEventTypeTag<wxScrollWinEvent>>{
             wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
             wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
             wxEVT_SCROLLWIN_THUMBRELEASE})
        dataWindow->Bind(type, &wxHexEditCtrl::onScroll, this);
    boundParent = parent;
    // A release over the parent ends a drag that left the control, and motion over it keeps
    // extending the selection.
    boundParent->Bind(wxEVT_LEFT_UP, &wxHexEditCtrl::onParentLeftUp, this);
    boundParent->Bind(wxEVT_MOTION, &wxHexEditCtrl::onParentMotion, this);

    // A blink repaints the caret's cell only.
    caret = std::make_unique<_HexCaret>([this] {
        int x = 0, y = 0, w = 0, h = 0;
        // caretRect gives the caret in data-area client coordinates; the rectangle is widened by
        // one pixel on each side and repainted without erasing.
        if (dataWindow && caretRect(&x, &y, &w, &h)) dataWindow->RefreshRect(wxRect(x - 1, y, w + 2, h), false);
    });
    // Horizontal units of 20 pixels and vertical units of one row, so the view start's y is a row
    // index: a view start of 3 begins at pixel 3 * lineHeight, the fourth row.
    dataWindow->SetScrollRate(20, lineHeight);
    // The library sends no size event for the size given at creation.
    placeChildren();
    return true;
}

// --- window operations ---

void wxHexEditCtrl::SetFocus() {
    if (dataWindow)
        dataWindow->SetFocus();
    else
        wxControl::SetFocus();
}

void wxHexEditCtrl::Refresh(bool eraseBackground, const wxRect* rect) {
    if (!headerWindow || !dataWindow) {
        wxControl::Refresh(eraseBackground, rect);
        return;
    }
    for (wxWindow* child : {headerWindow, static_cast<wxWindow*>(dataWindow)}) {
        if (!rect) {
            child->Refresh(eraseBackground);
            continue;
        }
        // rect is in control coordinates; each child gets only its share, moved into its own
        // coordinates. With lineHeight 16, (0,10,100,20) gives the strip (0,10,100,6) and the data
        // area (0,16,100,14) shifted to (0,0,100,14).
        wxRect part = rect->Intersect(child->GetRect());
        if (part.IsEmpty()) continue;
        part.Offset(-child->GetPosition());
        child->Refresh(eraseBackground, &part);
    }
}

bool wxHexEditCtrl::SetCursor(const wxCursor& mouseCursor) {
    // The mouse pointer is set on the data area, the window the pointer is over for nearly all of
    // the control.
    return dataWindow ? dataWindow->SetCursor(mouseCursor) : wxControl::SetCursor(mouseCursor);
}

void wxHexEditCtrl::Freeze() {
    ++freezeCount;
    // The library's own freeze nests with its own counter, so the data window is frozen on each
    // call.
    if (dataWindow) dataWindow->Freeze();
}

void wxHexEditCtrl::Thaw() {
    // Thawed only while frozen, so a Thaw without a Freeze does not unbalance the library's
    // counter.
    if (dataWindow && dataWindow->IsFrozen()) dataWindow->Thaw();
    // Lowered first, never below 0, so notifyDataChanged already sees the count after this Thaw.
    if (freezeCount > 0) --freezeCount;
    notifyDataChanged();
}

// --- view primitives ---

void wxHexEditCtrl::measureText(Font font, const std::string& text, int* width, int* height) const {
    // Font::Label picks the label font; any other value picks the data font.
    const wxFont* f = font == Font::Label ? labelFont.get() : dataFont.get();
    GetTextExtent(wxString::FromUTF8(text), width, height, nullptr, nullptr, f);
}

void wxHexEditCtrl::visibleClientSize(int* width, int* height) const {
    // The client size already leaves out scroll bars that take room; overlay
    // scroll bars take none.
    wxSize size = dataWindow ? dataWindow->GetClientSize() : wxSize(0, 0);
    *width = std::max(0, size.x);
    *height = std::max(0, size.y);
}

int wxHexEditCtrl::firstVisibleRow() const { return dataWindow ? dataWindow->GetViewStart().y : 0; }

int wxHexEditCtrl::horizontalScrollUnits() const { return dataWindow ? dataWindow->GetViewStart().x : 0; }

// 20 after create; units times this gives the horizontal scroll in pixels, as the paint handlers
// compute it.
int wxHexEditCtrl::horizontalUnitPixels() const {
    if (!dataWindow) return 0;
    int x = 0, y = 0;
    dataWindow->GetScrollPixelsPerUnit(&x, &y);
    return x;
}

void wxHexEditCtrl::scrollView(int horizontalUnits, int row) {
    // Takes scroll units: horizontal in 20-pixel steps, vertical in rows.
    if (dataWindow) dataWindow->Scroll(horizontalUnits, row);
}

void wxHexEditCtrl::setVirtualRows(int rows) {
    // 100 rows at lineHeight 16 make a virtual height of 1600 pixels.
    if (dataWindow) dataWindow->SetVirtualSize(rowWidth, rows * lineHeight);
}

void wxHexEditCtrl::repaint() { Refresh(); }

void wxHexEditCtrl::caretChanged() {
    if (caret) caret->restart();
    // Repainted without erasing, as the data paint fills every cell itself.
    if (dataWindow) dataWindow->Refresh(false);
}

void wxHexEditCtrl::sendChangedEvent() {
    wxCommandEvent event(wxEVT_COMMAND_HEXEDIT_CHANGED, GetId());
    event.SetEventObject(this);
    // ProcessWindowEvent runs the control's own handlers first; being a command event, it then
    // climbs to the parents.
    ProcessWindowEvent(event);
}

void wxHexEditCtrl::takeFocus() { SetFocus(); }

bool wxHexEditCtrl::writeClipboard(const std::string& text) {
    // The clipboard is closed again on every path after a successful Open; SetData takes ownership
    // of the data object.
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    const bool written = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
    return written;
}

bool wxHexEditCtrl::readClipboard(std::string* text) {
    if (!wxTheClipboard->Open()) return false;
    bool got = false;
    // Unicode or plain text is accepted; text is left untouched unless data was read.
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject object;
        if (wxTheClipboard->GetData(object)) {
            *text = object.GetText().utf8_string();
            got = true;
        }
    }
    wxTheClipboard->Close();
    return got;
}

void wxHexEditCtrl::showPasteError() {
    wxMessageBox(_("Invalid clipboard data format.\n\nClipboard must contain hexadecimal bytes\n"
                   "separated by spaces, tabs, or newlines.\n\nexample:  01 02 03 41 42 45"),
                 _("Error"), wxOK | wxICON_ERROR, this);
}

void wxHexEditCtrl::showSizeLimitWarning(int limitMegabytes) {
    // The words of the Fill command's refusal, which keeps the same limit.
    orvanta::kestrane::gui::ui::wx::_::showWarningBox(
        this, _("This operation would cause the data buffer to become too large.  Limit is %d MB."), limitMegabytes);
}

// --- event handlers ---

void wxHexEditCtrl::onSize(wxSizeEvent& event) {
    placeChildren();
    event.Skip();
}

void wxHexEditCtrl::placeChildren() {
    const wxSize client = GetClientSize();
    // Skipped until create has built the children and while the client area is empty; e.g. a 400
    // by 200 client with lineHeight 16 gives a 400 by 16 strip and a 400 by 184 data area at y 16.
    if (headerWindow && dataWindow && client.x >= 1 && client.y >= 1) {
        headerWindow->SetSize(0, 0, client.x, lineHeight);
        dataWindow->SetSize(0, lineHeight, client.x, std::max(0, client.y - lineHeight));
    }
}

void wxHexEditCtrl::onEraseBackground(wxEraseEvent&) {
    // The paint handlers fill their windows themselves.
}

void wxHexEditCtrl::onHeaderSetFocus(wxFocusEvent&) { SetFocus(); }

void wxHexEditCtrl::onDataSetFocus(wxFocusEvent& event) {
    // Repeated as the control's own focus event, so handlers bound on the control learn of the
    // focus even though a child holds it.
    wxFocusEvent own(wxEVT_SET_FOCUS, GetId());
    own.SetEventObject(this);
    ProcessWindowEvent(own);
    if (caret) caret->setFocus(true);
    updateCaret();
    event.Skip();
}

void wxHexEditCtrl::onDataKillFocus(wxFocusEvent& event) {
    // The logic settles first, so the repaint below shows its state after the focus is gone.
    handleFocusLost();
    if (caret) caret->setFocus(false);
    Refresh();
    wxFocusEvent own(wxEVT_KILL_FOCUS, GetId());
    own.SetEventObject(this);
    ProcessWindowEvent(own);
    event.Skip();
}

void wxHexEditCtrl::onScroll(wxScrollWinEvent& event) {
    // The data area scrolls after this handler; the caret and the heading
    // follow at the paint that the scroll brings.
    if (event.GetOrientation() == wxHORIZONTAL && headerWindow) headerWindow->Refresh();
    // Keeps the caret at the cursor after the view has moved.
    updateCaret();
    event.Skip();
}

void wxHexEditCtrl::onChar(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // A key the logic takes is consumed here and goes no further.
    if (handleKey(code, event.ControlDown(), event.AltDown(), event.ShiftDown())) return;
    // Passed on: on GTK a Tab the window does not take moves the focus the
    // native way, as in any other window.
    event.Skip();
}

void wxHexEditCtrl::onMouseButton(wxMouseEvent& event) {
    const bool onHeader = event.GetEventObject() == headerWindow;
    if (event.LeftDown())
        handleLeftDown(event.GetX(), event.GetY(), event.ShiftDown(), onHeader);
    else if (event.LeftUp())
        handleLeftUp();
    // Skipped after handling so the windows' default processing of the button still runs.
    event.Skip();
}

void wxHexEditCtrl::onMouseMotion(wxMouseEvent& event) {
    const bool onHeader = event.GetEventObject() == headerWindow;
    // handleMotion returns true when it took the motion; otherwise the event goes on.
    if (!handleMotion(event.GetX(), event.GetY(), event.LeftIsDown(), onHeader)) event.Skip();
}

void wxHexEditCtrl::onParentLeftUp(wxMouseEvent& event) {
    handleLeftUp();
    event.Skip();
}

void wxHexEditCtrl::onParentMotion(wxMouseEvent& event) {
    event.Skip();
    if (!dragging || !dataWindow) return;
    // A drag that left the control over its parent keeps extending the
    // selection: the motion again, in the data area's coordinates.
    wxMouseEvent motion(event);
    // Parent client coordinates, less the control's position in the parent, less the data area's
    // position in the control: parent point (150,90), control at (10,20), data area at (0,16) give
    // (140,54).
    const wxPoint at = event.GetPosition() - GetPosition() - dataWindow->GetPosition();
    motion.SetPosition(at);
    // With the control as object, onMouseMotion does not take the event for the heading strip.
    motion.SetEventObject(this);
    dataWindow->GetEventHandler()->ProcessEvent(motion);
}
