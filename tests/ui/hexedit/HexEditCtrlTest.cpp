// The hex editor as a window under Xvfb: creation, the changed event and the
// change protocol, Freeze/Thaw, keys and mouse through its handlers, the
// caret after a scroll, the clipboard, focus and repaint.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/Screenshot.h"
#include "EditorInput.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "util/DataFile.h"

namespace orvanta::kestrane::gui::tests {
namespace {

constexpr int ID_EDITOR = 10019;

std::string counting(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
    return bytes;
}

std::string hexOf(const std::string& bytes) {
    return ui::wx::_::_HexEditLogic::formatHexText(bytes.data(), bytes.size());
}

std::string clipboardText() {
    std::string text;
    if (!wxTheClipboard->Open()) return text;
    wxTextDataObject object;
    if (wxTheClipboard->GetData(object)) text = object.GetText().utf8_string();
    wxTheClipboard->Close();
    return text;
}

void setClipboardText(const char* text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

// A message box's text without the line breaks of its wrapping.
std::string unwrapped(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

class HexEditCtrlTest : public GuiTest {
protected:
    // The editor in a panel of the frame, with room around it for a drag that
    // leaves it and a button after it for the focus to move to.
    void SetUp() override {
        frame()->SetClientSize(760, 420);
        panel = new wxPanel(frame(), wxID_ANY);
        panel->SetSize(frame()->GetClientSize());
        editor = new wxHexEditCtrl(panel, ID_EDITOR, wxPoint(10, 10), wxSize(720, 300));
        button = new wxButton(panel, wxID_ANY, "next", wxPoint(10, 330));
        panel->Bind(wxEVT_COMMAND_HEXEDIT_CHANGED, [this](wxCommandEvent& event) {
            ++events;
            EXPECT_EQ(event.GetId(), ID_EDITOR);
            EXPECT_EQ(event.GetEventObject(), editor);
            settledAtEvent.push_back(editor->settledSize());
        });
        idle();
    }

    void load(const std::string& bytes, int at = 0) {
        replaceData(editor, bytes, at);
        idle();
        events = 0;
        settledAtEvent.clear();
    }

    void key(int code, bool ctrl = false, bool shift = false) { sendChar(editor, code, ctrl, shift); }

    void mouse(wxWindow* window, wxEventType type, wxPoint at, bool leftDown, bool shift = false) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetShiftDown(shift);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    // The centre of a byte's hexadecimal cell in the data area.
    wxPoint cellCentre(int index) {
        int x = 0, y = 0;
        editor->bytePosition(index, false, &x, &y);
        return {x + editor->cellWidth[0] / 2, y + editor->lineHeight / 2};
    }

    wxPanel* panel = nullptr;
    wxHexEditCtrl* editor = nullptr;
    wxButton* button = nullptr;
    int events = 0;
    std::vector<std::size_t> settledAtEvent;
};

TEST_F(HexEditCtrlTest, CreatedEmptyInInsertModeWithOneRow) {
    EXPECT_TRUE(editor->data.empty());
    EXPECT_EQ(editor->cursor, 0);
    EXPECT_EQ(editor->overwrite, 0);
    EXPECT_EQ(editor->cursorArea, 0);
    EXPECT_EQ(editor->offsetDigits, 5);
    EXPECT_FALSE(editor->readOnly);
    EXPECT_GT(editor->lineHeight, 2);
    EXPECT_EQ(editor->headerWindow->GetSize().y, editor->lineHeight);
    EXPECT_EQ(editor->dataWindow->GetPosition().y, editor->lineHeight);
    EXPECT_EQ(editor->GetMinSize(), wxSize(editor->rowWidth / 2, 5 * editor->lineHeight + 1));
    EXPECT_EQ(events, 0);

    wxObject* made = wxCreateDynamicObject("wxHexEditCtrl");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(wxControl)));
    delete made;
}

// Empty data: one row, its offset cell light grey as the cursor's row, the
// rows below plain grey, and the heading marks column 0.
TEST_F(HexEditCtrlTest, EmptyDataPaintsOneCursorRow) {
    editor->Refresh();
    editor->Update();
    yieldFor(100);
    const int mid = editor->lineHeight / 2;
    const wxImage rows = grabWindow(editor->dataWindow);
    EXPECT_EQ(rows.GetRed(1, mid), 240);
    EXPECT_EQ(rows.GetRed(1, editor->lineHeight + mid), 208);
    EXPECT_EQ(rows.GetRed(editor->cellX[0] + 3, mid), 255);  // no cell text
    const wxImage heading = grabWindow(editor->headerWindow);
    EXPECT_EQ(heading.GetRed(editor->cellX[0] + 1, 1), 240);
    EXPECT_EQ(heading.GetRed(editor->cellX[1] + 1, 1), 208);
}

TEST_F(HexEditCtrlTest, TypingSendsChangedEventsToTheParent) {
    load(std::string("\x00\x11\x22", 3), 1);
    key('4');
    EXPECT_EQ(hexOf(editor->data), "00 00 11 22");
    EXPECT_EQ(editor->hexCellText(1), "4 ");
    key('1');
    EXPECT_EQ(hexOf(editor->data), "00 41 11 22");
    EXPECT_EQ(editor->cursor, 2);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(settledAtEvent, (std::vector<std::size_t>{3, 4}));
}

// An owner's read of a half-typed byte gets the settled bytes, and the flag it
// keeps from the events follows.
TEST_F(HexEditCtrlTest, SettledDataDropsThePlaceholderWithAnEvent) {
    load(std::string(), 0);
    key('7');
    EXPECT_EQ(settledAtEvent.back(), 0u);
    EXPECT_EQ(editor->data.size(), 1u);
    EXPECT_TRUE(editor->settledData().empty());
    EXPECT_EQ(events, 2);
    EXPECT_EQ(settledAtEvent.back(), 0u);
    EXPECT_EQ(editor->hexCellText(0), "");
}

// Overwrite mode, one digit over the selection of 11 22 in 00 11 22 33: the
// byte that digit begins is no data until the second digit, and however the
// digit is abandoned, it leaves nothing behind.
TEST_F(HexEditCtrlTest, OneDigitOverASelectionInOverwriteModeIsNoData) {
    const std::string start("\x00\x11\x22\x33", 4);
    const std::pair<const char*, std::function<void()>> abandons[] = {
        {"read", [this] { editor->settledData(); }},
        {"Escape", [this] { key(WXK_ESCAPE); }},
        {"click", [this] { mouse(editor->dataWindow, wxEVT_LEFT_DOWN, cellCentre(3), true); }},
        {"select all", [this] { key(1, true); }},
    };
    for (const auto& [name, abandon] : abandons) {
        load(start, 1);
        key(WXK_INSERT);  // overwrite mode
        key(WXK_RIGHT, false, true);
        ASSERT_EQ(editor->selectionEnd, 2) << name;
        key('4');
        EXPECT_EQ(settledAtEvent.back(), 2u) << name;
        abandon();
        EXPECT_EQ(hexOf(editor->data), "00 33") << name;
        EXPECT_EQ(settledAtEvent.back(), 2u) << name;
        EXPECT_EQ(editor->pendingNibble, 0) << name;
        key(WXK_INSERT);
    }
    load(start, 1);
    key(WXK_INSERT);
    key(WXK_RIGHT, false, true);
    key('4');
    key('5');
    EXPECT_EQ(hexOf(editor->settledData()), "00 45 33");
    EXPECT_EQ(editor->cursor, 2);
}

// At the data files' 100 MB limit a key or a paste that would add a byte is
// refused whole with a warning; one that replaces bytes still works.
TEST_F(HexEditCtrlTest, KeysAndPastesPastTheLimitAreRefusedWithAWarning) {
    const std::size_t limit = DATA_FILE_MAXIMUM_SIZE;
    std::string bytes;
    bytes.reserve(limit);  // no second 100 MB when the last byte goes in
    bytes.assign(limit - 1, '\x11');
    replaceData(editor, std::move(bytes), 16);
    idle();
    events = 0;
    key('4');
    key('5');  // exactly the limit
    ASSERT_EQ(editor->data.size(), limit);
    EXPECT_TRUE(modal.shown().empty());
    setClipboardText("01");

    const auto refused = [&](const char* what, auto&& input) {
        const int cursor = editor->cursor;
        const bool selecting = editor->selecting;
        const int before = events;
        modal.answer(wxID_OK);
        input();
        ASSERT_FALSE(modal.shown().empty()) << what;
        const auto& box = modal.shown().back();
        EXPECT_EQ(box.title, "Warning") << what;
        EXPECT_EQ(unwrapped(box.message),
                  "This operation would cause the data buffer to become too large.  Limit is 100 MB.")
            << what;
        EXPECT_TRUE(box.style & wxICON_EXCLAMATION) << what;
        EXPECT_EQ(editor->data.size(), limit) << what;
        EXPECT_EQ(editor->data.substr(16, 2), "\x45\x11") << what;
        EXPECT_EQ(editor->cursor, cursor) << what;
        EXPECT_EQ(editor->selecting, selecting) << what;
        EXPECT_EQ(editor->pendingNibble, 0) << what;
        EXPECT_EQ(events, before) << what;
    };
    refused("digit in insert mode", [&] { key('6'); });
    refused("paste", [&] { key(22, true); });
    key(WXK_END, true);
    key(WXK_INSERT);
    refused("digit in overwrite mode at the end", [&] { key('6'); });
    key(WXK_LEFT, false, true);  // the last byte selected
    ASSERT_TRUE(editor->selecting);
    setClipboardText("01 02");
    refused("paste longer than the selection", [&] { key(22, true); });
    EXPECT_EQ(editor->selectionStart, static_cast<int>(limit) - 1);
    EXPECT_EQ(modal.shown().size(), 4u);

    setClipboardText("EE");  // as long as the selection: taken
    key(22, true);
    EXPECT_EQ(editor->data.size(), limit);
    EXPECT_EQ(editor->data.back(), '\xEE');
    EXPECT_EQ(modal.shown().size(), 4u);
}

// An owner that shortens the data below a selection drops it, and Copy never
// reads past the end of the data.
TEST_F(HexEditCtrlTest, ShorteningTheDataDropsTheSelectionAndCopyStaysInside) {
    load(counting(24), 4);
    for (int i = 0; i < 17; ++i) key(WXK_RIGHT, false, true);
    ASSERT_TRUE(editor->selecting);
    ASSERT_EQ(editor->selectionEnd, 20);
    editor->discardPendingNibble();
    editor->data.resize(8);
    editor->notifyDataChanged();
    EXPECT_FALSE(editor->selecting);
    EXPECT_EQ(editor->cursor, 8);

    setClipboardText("keep");
    key(3, true);  // Ctrl+C: nothing selected
    EXPECT_EQ(clipboardText(), "keep");
    EXPECT_TRUE(editor->copyToClipboard(4, 17));
    EXPECT_EQ(clipboardText(), "04 05 06 07");
}

TEST_F(HexEditCtrlTest, NestedFreezeSendsOneEventAtTheOutermostThaw) {
    editor->Freeze();
    editor->Freeze();
    for (int i = 0; i < 3; ++i) {
        editor->discardPendingNibble();
        editor->data.append(200, 'x');
        editor->notifyDataChanged();
    }
    editor->Thaw();
    EXPECT_EQ(events, 0);
    editor->Thaw();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(editor->freezeCount, 0);
    EXPECT_EQ(editor->dataWindow->GetVirtualSize().y, (600 / 16 + 1) * editor->lineHeight);
    editor->Thaw();  // without a Freeze: one event, no assertion
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(editor->dataWindow->IsFrozen());
}

TEST_F(HexEditCtrlTest, ShorteningBelowTheCursorClampsAndScrollsIntoView) {
    load(counting(4096), 4000);
    EXPECT_GT(editor->dataWindow->GetViewStart().y, 0);
    editor->discardPendingNibble();
    editor->data.resize(10);
    editor->notifyDataChanged();
    EXPECT_EQ(editor->cursor, 10);
    EXPECT_EQ(editor->dataWindow->GetViewStart().y, 0);
}

// The caret is painted from the scroll position of the paint, so a page key
// or a scroll bar step that scrolls leaves it on the cursor's row.
TEST_F(HexEditCtrlTest, CaretStandsOnTheCursorRowAfterScrolling) {
    load(counting(16 * 200), 0);
    editor->SetFocus();
    idle();
    const int rows = editor->visibleRowCount();
    ASSERT_GT(rows, 3);
    key(WXK_PAGEDOWN);
    key(WXK_DOWN);
    idle();
    const int firstRow = editor->dataWindow->GetViewStart().y;
    EXPECT_EQ(editor->cursor, 16 * (rows + 1));
    EXPECT_EQ(firstRow, 2);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(editor->caretRect(&x, &y, &w, &h));
    EXPECT_EQ(y, (editor->cursor / 16 - firstRow) * editor->lineHeight);

    // A step of the scroll bar: the data area scrolls after the editor's
    // handler has seen the event.
    wxScrollWinEvent step(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    step.SetEventObject(editor->dataWindow);
    editor->dataWindow->GetEventHandler()->ProcessEvent(step);
    idle();
    ASSERT_EQ(editor->dataWindow->GetViewStart().y, firstRow + 1);
    ASSERT_TRUE(editor->caretRect(&x, &y, &w, &h));
    EXPECT_EQ(y, (editor->cursor / 16 - firstRow - 1) * editor->lineHeight);

    // On the screen: the bar is black on the cursor's row, and the place one
    // row lower, where a caret moved before the scroll would be, is white.
    // The caret blinks, and a slow (sanitizer) build can grab it in its off
    // phase: restart the blink before each grab and give it a few tries. A
    // caret painted on the wrong row never passes.
    const int mid = h / 2;
    wxImage shown;
    for (int attempt = 0; attempt < 5; ++attempt) {
        editor->caret->setFocus(true);
        editor->caret->restart();
        editor->dataWindow->Refresh();
        editor->dataWindow->Update();
        yieldFor(50);
        shown = grabWindow(editor->dataWindow);
        if (shown.GetRed(x, y + mid) == 0) break;
    }
    EXPECT_EQ(shown.GetRed(x, y + mid), 0);
    EXPECT_EQ(shown.GetRed(x, y + editor->lineHeight + mid), 255);
}

TEST_F(HexEditCtrlTest, ClickDragAndShiftClickThroughTheHandlers) {
    load(counting(256), 0);
    wxWindow* area = editor->dataWindow;
    mouse(area, wxEVT_LEFT_DOWN, cellCentre(3), true);
    EXPECT_EQ(editor->cursor, 3);
    mouse(area, wxEVT_MOTION, cellCentre(20), true);
    EXPECT_TRUE(editor->dragging);
    EXPECT_TRUE(editor->selecting);
    // The drag goes on over the parent, below the editor.
    const wxPoint below = editor->GetPosition() + wxPoint(cellCentre(5).x, editor->GetSize().y + 5);
    mouse(panel, wxEVT_MOTION, below, true);
    EXPECT_GT(editor->selectionEnd, 20);
    mouse(panel, wxEVT_LEFT_UP, below, false);
    EXPECT_FALSE(editor->dragging);

    load(counting(256), 0);
    mouse(area, wxEVT_LEFT_DOWN, cellCentre(4), true);
    mouse(area, wxEVT_LEFT_UP, cellCentre(4), false);
    mouse(area, wxEVT_LEFT_DOWN, cellCentre(9), true, true);
    mouse(area, wxEVT_LEFT_UP, cellCentre(9), false);
    EXPECT_TRUE(editor->selecting);  // Shift+click keeps what it extended
    EXPECT_EQ(editor->selectionStart, 4);
    EXPECT_EQ(editor->selectionEnd, 8);

    // The heading strip over column 7: the first visible row.
    int x = 0;
    editor->cellPosition(7, 0, &x, nullptr);
    mouse(editor->headerWindow, wxEVT_LEFT_DOWN, wxPoint(x + 4, 3), true);
    EXPECT_EQ(editor->cursor, 7);
    EXPECT_FALSE(editor->selecting);
}

TEST_F(HexEditCtrlTest, ClipboardRoundTrip) {
    load(counting(40), 0);
    key(1, true);  // Ctrl+A
    key(3, true);  // Ctrl+C
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText().utf8_string(), hexOf(counting(40)));

    key(WXK_END, true);
    key('v', true);
    EXPECT_EQ(editor->data, counting(40) + counting(40));
    EXPECT_EQ(editor->cursor, 80);
    EXPECT_EQ(events, 1);

    key(WXK_HOME, true);
    key(WXK_RIGHT, false, true);
    key(24, true);  // Ctrl+X
    EXPECT_EQ(editor->data.size(), 79u);
    ASSERT_TRUE(wxTheClipboard->Open());
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText().utf8_string(), "00");
}

TEST_F(HexEditCtrlTest, InvalidClipboardTextShowsTheErrorBox) {
    load(counting(8), 2);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("01,02"));
    wxTheClipboard->Close();
    key('4');
    modal.answer(wxID_OK);
    key(22, true);
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title, "Error");
    EXPECT_EQ(modal.shown()[0].message, "Invalid clipboard data format.\n\nClipboard must contain hexadecimal bytes\n"
                                        "separated by spaces, tabs, or newlines.\n\nexample:  01 02 03 41 42 45");
    EXPECT_TRUE(modal.shown()[0].style & wxICON_ERROR);
    EXPECT_EQ(editor->data, counting(8));  // the pending digit's placeholder went, nothing else
    EXPECT_EQ(events, 2);
}

TEST_F(HexEditCtrlTest, TabMovesTheFocusOnAndLosingItDropsTheSelection) {
    load(counting(32), 0);
    editor->SetFocus();
    idle();
    ASSERT_EQ(wxWindow::FindFocus(), editor->dataWindow);
    key(1, true);
    EXPECT_TRUE(editor->selecting);
    wxUIActionSimulator().Char(WXK_TAB);
    idle();
    EXPECT_EQ(wxWindow::FindFocus(), button);
    EXPECT_FALSE(editor->selecting);

    mouse(editor->headerWindow, wxEVT_LEFT_DOWN, wxPoint(5, 3), true);  // a click on the heading strip
    idle();
    EXPECT_EQ(wxWindow::FindFocus(), editor->dataWindow);
    wxUIActionSimulator().Char(WXK_TAB, wxMOD_SHIFT);  // back past the editor
    idle();
    EXPECT_NE(wxWindow::FindFocus(), editor->dataWindow);
    EXPECT_NE(wxWindow::FindFocus(), editor);
}

// Real key presses through GTK: the navigation keys, Ctrl+letter codes and
// digits all reach the editor.
TEST_F(HexEditCtrlTest, SimulatedKeyPresses) {
    load(counting(4), 4);
    editor->SetFocus();
    idle();
    ASSERT_EQ(wxWindow::FindFocus(), editor->dataWindow);
    wxUIActionSimulator sim;
    sim.Char('a');
    sim.Char('b');
    sim.Char(WXK_LEFT);
    sim.Char(WXK_LEFT, wxMOD_SHIFT);
    sim.Char('c', wxMOD_CONTROL);
    idle();
    EXPECT_EQ(hexOf(editor->data), "00 01 02 03 AB");
    EXPECT_TRUE(editor->selecting);
    EXPECT_EQ(editor->selectionStart, 3);
    EXPECT_EQ(editor->selectionEnd, 3);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText().utf8_string(), "03");
}

TEST_F(HexEditCtrlTest, RefreshOfAHeadingRectangleRepaintsOnlyTheStrip) {
    int headerPaints = 0, dataPaints = 0;
    editor->headerWindow->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++headerPaints;
        e.Skip();
    });
    editor->dataWindow->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++dataPaints;
        e.Skip();
    });
    yieldFor(200);  // the paints of the first show
    headerPaints = dataPaints = 0;
    const wxRect strip(20, 1, 50, editor->lineHeight - 2);
    editor->Refresh(true, &strip);
    editor->Update();
    idle();
    EXPECT_GE(headerPaints, 1);
    EXPECT_EQ(dataPaints, 0);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
