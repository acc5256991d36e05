#pragma once

#include <cstddef>
#include <string>

namespace orvanta::kestrane::gui::ui::wx::_ {

// The hex editor without its windows: the bytes, the cursor, the pending
// digit, the selection, the layout numbers, and every key, mouse and clipboard
// rule. The control (wxHexEditCtrl) derives from it and supplies the view
// primitives below; tests drive it through a fake view with fixed metrics.
//
// Positions are byte indices from 0 to the data size inclusive (the size is
// the position after the last byte). Row r holds bytes 16r to 16r + 15. Cells
// 0 to 15 are the hexadecimal cells of a row, 16 to 31 its character cells.
//
// Main thread only, like every window.
class _HexEditLogic {
public:
    _HexEditLogic();
    virtual ~_HexEditLogic();

    _HexEditLogic(const _HexEditLogic&) = delete;
    _HexEditLogic& operator=(const _HexEditLogic&) = delete;

    // The edited bytes. An owner may read and change them, bracketing every
    // change with discardPendingNibble before and notifyDataChanged after.
    // Readers of the data for the user (Program, Verify, Save) use
    // settledData instead, which drops a half-typed byte first.
    std::string data;
    bool readOnly = false;
    // Freeze calls not yet matched by Thaw; never below 0.
    int freezeCount = 0;
    int cursor = 0;
    // 0: the hexadecimal column is active; 1: the character column.
    int cursorArea = 0;
    // 1: overwrite mode; 0: insert mode.
    int overwrite = 0;
    // 0, or the first digit typed into the cursor's byte (upper case) while
    // the second is awaited. In insert mode, and in overwrite mode when the
    // digit replaced a selection, `data` then holds a placeholder byte 0x00
    // at `cursor`, which the settled data leaves out.
    char pendingNibble = 0;
    bool dragging = false;
    bool selecting = false;
    int selectionStart = 0;
    // Last selected byte (inclusive); never the position after the last byte.
    int selectionEnd = 0;

    // Layout, in pixels; recomputed only when the offset digit count changes.
    int rowWidth = 0;
    int headingOffset[16] = {};
    int offsetDigits = 0;
    int offsetColumnWidth = 0;
    int cellX[32] = {};
    // Right edge of the character column; the right edge of cell 31.
    int asciiEnd = 0;
    int cellWidth[32] = {};
    int lineHeight = 0;

    // The bytes as the user has settled them, for everything that reads the
    // data on the user's behalf (Program, Verify, Save, copy). A half-typed
    // byte is dropped first: its placeholder leaves the data, with a changed
    // event. Do not call it from the changed-event handler, which runs while
    // the user types the first digit of a byte: use settledSize there.
    const std::string& settledData();
    // The data size without a pending digit's placeholder; changes nothing.
    // The owner's data-present flag follows this.
    std::size_t settledSize() const;

    // Change protocol. discardPendingNibble drops a pending digit; when that
    // removes its placeholder byte the data changed, and a changed event is
    // sent (nothing while frozen). notifyDataChanged lays out, clamps the
    // cursor, scrolls it into view, repaints and sends the changed event;
    // it does nothing while frozen.
    void discardPendingNibble();
    void notifyDataChanged();

    void setReadOnly(bool on);
    void updateLayout();
    // The width of a row with as many offset digits as data at the buffer's
    // limit needs: the widest row of any data up to that limit.
    int widestRowWidth() const;
    void scrollToByte(int index);
    void updateCaret();
    void redraw();

    int visibleRowCount() const;
    int firstVisibleByte() const;
    int lastVisibleByte() const;
    void cellPosition(int cell, int row, int* x, int* y) const;
    void bytePosition(int index, bool characterColumn, int* x, int* y) const;
    int cellToByte(int cell, int visibleRow) const;
    void byteToCell(int index, bool characterColumn, int* cell, int* visibleRow) const;
    // Maps a point of the data area (client coordinates) to a cell (-1 left of
    // the rows, 32 right of them) and a visible row; false when it hits none.
    bool hitTest(int x, int y, int* cell, int* row) const;

    void moveCursor(int index, int column);
    void moveCursorSelecting(int index);
    // Copies the run as text; a run reaching past the data is cut at its end.
    bool copyToClipboard(int first, int count);
    // Parses the clipboard into bytes: their number, 0 when there is no text
    // or it holds no pair, -1 when the text is invalid.
    int pasteFromClipboard(std::string* bytes);

    // Input, as the control's handlers receive it. A key is the library's
    // key code of a character event with its modifiers; handleKey returns
    // false for a key that is passed on (Tab, Escape without a pending digit).
    bool handleKey(int code, bool ctrl, bool alt, bool shift);
    void handleLeftDown(int x, int y, bool shift, bool onHeader);
    // False when the left button is up: the event is passed on.
    bool handleMotion(int x, int y, bool leftDown, bool onHeader);
    void handleLeftUp();
    // The data area lost the focus: the selection goes.
    void handleFocusLost();

    // Where the caret stands in the data area's client coordinates, or false
    // when it is out of sight. Computed from the scroll position of the
    // moment, so the caret can never lag a scroll.
    bool caretRect(int* x, int* y, int* width, int* height) const;

    // Texts of the painted cells.
    std::string offsetText(int row) const;
    std::string hexCellText(int index) const;
    std::string charCellText(int index) const;
    // The right edge of a cell, the next cell's left (asciiEnd after cell 31).
    int cellRight(int cell) const;

    // The clipboard text of a run of bytes: "%02X" pairs, a blank between
    // them, "\r\n" after every 16th pair of the run, nothing after the last.
    static std::string formatHexText(const char* bytes, std::size_t count);
    // The paste grammar: hexadecimal pairs, white space between them. Returns
    // the number of bytes (appended to out), or -1 for an invalid text, which
    // leaves out unchanged.
    static int parseHexText(const std::string& text, std::string* out);
    static int offsetDigitsFor(std::size_t size);

protected:
    enum class Font { Label, Data };

    // View primitives supplied by the control.
    virtual void measureText(Font font, const std::string& text, int* width, int* height) const = 0;
    // Visible part of the data area, scroll bars excluded.
    virtual void visibleClientSize(int* width, int* height) const = 0;
    virtual int firstVisibleRow() const = 0;
    virtual int horizontalScrollUnits() const = 0;
    // Pixels per horizontal scroll unit; 0 before the data area exists.
    virtual int horizontalUnitPixels() const = 0;
    virtual void scrollView(int horizontalUnits, int row) = 0;
    virtual void setVirtualRows(int rows) = 0;
    virtual void repaint() = 0;
    virtual void caretChanged() = 0;
    virtual void sendChangedEvent() = 0;
    virtual void takeFocus() = 0;
    virtual bool writeClipboard(const std::string& text) = 0;
    // False when the clipboard cannot be opened or holds no text.
    virtual bool readClipboard(std::string* text) = 0;
    virtual void showPasteError() = 0;
    // A key or a paste was refused: it would take the data past the limit.
    virtual void showSizeLimitWarning(int limitMegabytes) = 0;

private:
    int offsetColumnWidthFor(int digits) const;
    bool placeholderPresent() const;
    // Drops the pending digit; true when that removed the placeholder.
    bool dropPendingNibble();
    // Sends the changed event a dropped placeholder still owes.
    void settleDrop();
    void eraseSelection();
    // True, after the warning, when a change that leaves `after` settled
    // bytes grows the data past the limit.
    bool refusedPastLimit(std::size_t after);
    int horizontalScrollPixels() const;
    bool navigate(int code, bool ctrl, bool shift);
    bool command(int code, bool ctrl, bool shift);
    void enterCharacter(int code);
    void switchColumn(int column);
    void selectAll();
    void copySelection();
    void cutSelection();
    void paste();
    void deleteForward();
    void deleteBackward();
    void clickAt(int x, int y);
    void dragTo(int x, int y, bool onHeader);
    // A byte index from a hit, as the user saw it: past a placeholder the
    // shown bytes stand one place later than they will once it goes.
    int hitByte(int cell, int row, int* column) const;

    // A placeholder was dropped and its changed event is still owed.
    bool unannouncedChange = false;
    // The pending digit has a placeholder byte at `cursor`.
    bool placeholder = false;
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
