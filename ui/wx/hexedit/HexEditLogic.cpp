/*
 * Implements the hex editor's logic apart from its windows. Key and mouse handlers turn input into
 * cursor moves, selection edits and byte changes on `data`, then call notifyDataChanged, which
 * lays out, clamps, scrolls and sends the changed event through the virtual view primitives. A
 * half-typed hex digit lives in pendingNibble, sometimes with a 0x00 placeholder byte at the
 * cursor. dropPendingNibble removes it and records an owed event, which settleDrop sends at the
 * end of each input handler. The layout is measured once per offset digit count, and the geometry
 * methods map pixels to cells and rows.
 */
#include "ui/wx/hexedit/HexEditLogic.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstdio>

#include "util/DataFile.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// The data buffer's limit, the same as the highest address a data file may
// use: what Fill and Load keep to, keys and pastes keep to as well.
constexpr std::size_t BUFFER_LIMIT = DATA_FILE_MAXIMUM_SIZE;

// Returns the digit's value from 0 to 15, or -1 for any other character; both typed keys and paste
// text go through it.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The white space allowed around pasted pairs: the six C blank characters, tested directly so the
// locale cannot change the set.
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Rounds toward minus infinity, so a point above the rows lies in row -1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A navigation key after its keypad alias is folded in; None sends the key on to command handling.
enum class Nav { None, Left, Right, Up, Down, PageUp, PageDown, Home, End };

// The keypad forms are the same keys to the user.
Nav navKey(int code) {
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return Nav::Left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return Nav::Right;
    case WXK_UP:
    case WXK_NUMPAD_UP: return Nav::Up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return Nav::Down;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return Nav::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return Nav::PageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return Nav::Home;
    case WXK_END:
    case WXK_NUMPAD_END: return Nav::End;
    default: return Nav::None;
    }
}

bool isInsertKey(int code) { return code == WXK_INSERT || code == WXK_NUMPAD_INSERT; }
bool isDeleteKey(int code) { return code == WXK_DELETE || code == WXK_NUMPAD_DELETE; }

// Ctrl+letter arrives as its control code (1 for a) or as the letter with Ctrl.
bool isCtrlLetter(int code, bool ctrl, char letter) {
    // For 'c': code 3 matches with or without Ctrl; with Ctrl, 'c' (99) and 'C' (67) match too,
    // the last test giving the upper case letter.
    return code == letter - 'a' + 1 || (ctrl && (code == letter || code == letter - 'a' + 'A'));
}

}  // namespace

_HexEditLogic::_HexEditLogic() = default;
_HexEditLogic::~_HexEditLogic() = default;

// --- settled data and the change protocol ---

bool _HexEditLogic::placeholderPresent() const {
    // The bound check keeps dropPendingNibble's erase inside `data` when the cursor stands at the
    // append position.
    return pendingNibble != 0 && placeholder && cursor < static_cast<int>(data.size());
}

// Example: 5 bytes with a placeholder at cursor 2 give 4; with no pending digit, or one typed over
// an existing byte in overwrite mode, the result is 5.
std::size_t _HexEditLogic::settledSize() const { return data.size() - (placeholderPresent() ? 1 : 0); }

// Dropping the digit may erase the placeholder and send the changed event before the reference is
// returned.
const std::string& _HexEditLogic::settledData() {
    discardPendingNibble();
    return data;
}

// The digit and the flag are cleared in every case, but a removed placeholder is only marked as
// unannounced, so a caller in the middle of an edit can finish its own change first; settleDrop or
// notifyDataChanged then pays the event.
bool _HexEditLogic::dropPendingNibble() {
    if (!pendingNibble) return false;
    const bool removed = placeholderPresent();
    if (removed) data.erase(static_cast<std::size_t>(cursor), 1);
    pendingNibble = 0;
    placeholder = false;
    if (removed) unannouncedChange = true;
    // Repaints even when no byte went, because the hex cell was showing the pending digit.
    repaint();
    return removed;
}

// notifyDataChanged clears the flag, so an edit that announced itself after a drop sends no second
// event.
void _HexEditLogic::settleDrop() {
    if (unannouncedChange) notifyDataChanged();
}

void _HexEditLogic::discardPendingNibble() {
    dropPendingNibble();
    settleDrop();
}

void _HexEditLogic::notifyDataChanged() {
    // While frozen nothing runs and unannouncedChange keeps its value, so an event owed by a drop
    // stays owed.
    if (freezeCount > 0) return;
    unannouncedChange = false;
    updateLayout();
    // One row more than the whole rows: 16 bytes give 2 rows and 0 bytes give 1, so the append
    // position always has a row to stand in.
    setVirtualRows(static_cast<int>(data.size() / 16 + 1));
    // The cursor may stand at data.size(), the append position, but never beyond it; shortened
    // data pulls it back.
    cursor = std::min(cursor, static_cast<int>(data.size()));
    // A selection that reaches past shortened data no longer holds what the
    // user chose.
    if (selecting && selectionEnd >= static_cast<int>(data.size())) selecting = false;
    // Scrolls only after the clamp, so it never aims at a vanished byte; the event goes last, so
    // its handler sees the final cursor and layout.
    scrollToByte(cursor);
    repaint();
    sendChangedEvent();
}

void _HexEditLogic::setReadOnly(bool on) {
    // The mode changes below: a placeholder left behind would become a byte.
    discardPendingNibble();
    readOnly = on;
    // Read-only forces overwrite mode, and leaving read-only always returns to insert mode,
    // whatever mode was set before.
    overwrite = on ? 1 : 0;
    // The view queries caretRect again, and that returns false in read-only mode.
    caretChanged();
}

// --- layout and geometry ---

int _HexEditLogic::offsetDigitsFor(std::size_t size) {
    // Five digits cover sizes up to 0xFFFFF; each further hex digit of size >> 20 adds one.
    // Example: 0x100000 gives t = 1 and 6 digits; 0x1000000 gives t = 16, then 1, and 7 digits.
    int digits = 5;
    for (std::size_t t = size >> 20; t > 0; t >>= 4) ++digits;
    return digits;
}

void _HexEditLogic::updateLayout() {
    const int digits = offsetDigitsFor(data.size());
    // The layout depends only on the fonts and the digit count. offsetDigits starts at 0 and
    // offsetDigitsFor never returns less than 5, so the first call always measures.
    if (digits == offsetDigits) return;
    offsetDigits = digits;

    int h = 0;
    offsetColumnWidth = offsetColumnWidthFor(digits);
    int pairWidth = 0, dotWidth = 0;
    // Hex cells are as wide as a two-digit pair in the data font; every character cell gets the
    // width of a dot.
    measureText(Font::Data, "00", &pairWidth, &h);
    measureText(Font::Data, ".", &dotWidth, &h);

    int x = offsetColumnWidth;
    // Example with pairWidth 14: cells are 18 pixels apart, so cell 7 starts 126 pixels after the
    // offset column and cell 8, past the wider gap, 149 pixels after it.
    for (int c = 0; c < 16; ++c) {
        cellX[c] = x;
        cellWidth[c] = pairWidth;
        x += pairWidth + ((c == 7 || c == 15) ? 9 : 4);  // wider gap mid-row and before the characters
    }
    for (int c = 0; c < 16; ++c) {
        cellX[16 + c] = x;
        cellWidth[16 + c] = dotWidth;
        x += dotWidth + ((c == 7 || c == 15) ? 6 : 2);
    }
    // x already includes the 6-pixel gap after the last character cell; cellRight(31) returns this
    // value, so cell 31's hit span includes that gap.
    asciiEnd = rowWidth = x;

    // Centres each heading digit, measured in the label font, over its pair; a digit wider than
    // the pair gives a negative offset.
    for (int c = 0; c < 16; ++c) {
        char digit[2] = {"0123456789ABCDEF"[c], 0};
        int w = 0;
        measureText(Font::Label, digit, &w, &h);
        headingOffset[c] = (pairWidth - w) / 2;
    }
    // The line height is the label font's height plus 2; the width written into x is not used.
    measureText(Font::Label, "0", &x, &h);
    lineHeight = h + 2;
}

int _HexEditLogic::offsetColumnWidthFor(int digits) const {
    int width = 0, height = 0;
    // The width of `digits` letters 'D' in the label font is taken as the offset column's width.
    measureText(Font::Label, std::string(static_cast<std::size_t>(digits), 'D'), &width, &height);
    return width;
}

int _HexEditLogic::widestRowWidth() const {
    // Replaces the current offset column with the one that the buffer limit needs and keeps the
    // cells and gaps, so the result does not depend on the current data size.
    return rowWidth - offsetColumnWidth + offsetColumnWidthFor(offsetDigitsFor(BUFFER_LIMIT));
}

int _HexEditLogic::cellRight(int cell) const { return cell < 31 ? cellX[cell + 1] : asciiEnd; }

int _HexEditLogic::horizontalScrollPixels() const { return horizontalScrollUnits() * horizontalUnitPixels(); }

int _HexEditLogic::visibleRowCount() const {
    int w = 0, h = 0;
    visibleClientSize(&w, &h);
    // Counts whole rows only, never the partly visible last one; gives 0 until a layout has set
    // the line height.
    return lineHeight > 0 ? h / lineHeight : 0;
}

int _HexEditLogic::firstVisibleByte() const { return firstVisibleRow() * 16; }

// The last byte of the partly visible row below the whole rows: first row 10 and 4 whole rows give
// 14 * 16 + 15 = 239.
int _HexEditLogic::lastVisibleByte() const { return (firstVisibleRow() + visibleRowCount()) * 16 + 15; }

void _HexEditLogic::cellPosition(int cell, int row, int* x, int* y) const {
    // Cells outside 0 to 31, such as -1 and 32 from hitTest, map to x 0.
    if (x) *x = (cell >= 0 && cell < 32) ? cellX[cell] : 0;
    if (y) *y = row * lineHeight;
}

void _HexEditLogic::bytePosition(int index, bool characterColumn, int* x, int* y) const {
    if (x) *x = cellX[(characterColumn ? 16 : 0) + index % 16];
    if (y) *y = ((index - firstVisibleByte()) / 16) * lineHeight;
}

int _HexEditLogic::cellToByte(int cell, int visibleRow) const {
    // Cell -1 becomes column 0 and character cells fold onto their columns; cell 32 becomes column
    // 16, the first byte of the next row.
    const int column = cell < 0 ? 0 : cell > 15 ? cell - 16 : cell;
    return column + (firstVisibleRow() + visibleRow) * 16;
}

void _HexEditLogic::byteToCell(int index, bool characterColumn, int* cell, int* visibleRow) const {
    if (cell) *cell = (characterColumn ? 16 : 0) + index % 16;
    if (visibleRow) *visibleRow = (index - firstVisibleByte()) / 16;
}

bool _HexEditLogic::hitTest(int x, int y, int* cell, int* row) const {
    // Turns x into row coordinates; y is taken as relative to the first visible row already.
    x += horizontalScrollPixels();
    int found = -2;
    // Points left of the first hex cell or past the character column still hit, as cells -1 and
    // 32, so a click or drag beyond either side still yields a byte.
    if (x < cellX[0]) {
        found = -1;
    } else if (x >= asciiEnd) {
        found = 32;
    } else {
        for (int c = 0; c < 32 && found == -2; ++c) {
            // Insert mode: a point in the last quarter before a cell picks that
            // cell, so the bar goes in front of the byte nearest to it.
            const int q = overwrite ? 0 : cellWidth[c] / 4;
            // Example in insert mode with cellWidth 14: q = 3, so cell c spans cellX[c] - 3 up to
            // cellRight(c) - 3, and the 3 pixels just before cell c pick c.
            if (x >= cellX[c] - q && x < cellRight(c) - q) found = c;
        }
        // In overwrite mode the spans tile cellX[0] to asciiEnd, so this cannot happen; in insert
        // mode the last q pixels before asciiEnd match no cell.
        if (found == -2) return false;
    }
    if (cell) *cell = found;
    // With no layout yet, every point lands in row 0.
    if (row) *row = lineHeight > 0 ? floorDiv(y, lineHeight) : 0;
    return true;
}

// --- scrolling and caret ---

void _HexEditLogic::scrollToByte(int index) {
    // Example with 4 visible rows, top 32 and index 100: 100 > 95, so top = 96 - 64 + 16 = 48,
    // which makes byte 100's row the last one shown.
    int top = firstVisibleByte();
    const int rows = std::max(1, visibleRowCount());
    const int rowStart = index - index % 16;
    if (index < top)
        top = rowStart;
    else if (index > top + rows * 16 - 1)
        top = rowStart - rows * 16 + 16;
    // max(1, ...) above keeps a view without a whole row scrolling by at least one row, and this
    // clamp keeps indices near the start at row 0.
    top = std::max(0, top);

    const int unit = horizontalUnitPixels();
    // Before the data area exists nothing scrolls, and the caret update and repaint below are
    // skipped as well.
    if (unit == 0) return;
    int hpos = horizontalScrollUnits();
    // The horizontal target is always the cursor's cell in the active column, whatever index the
    // vertical scroll was asked for.
    const int x = cellX[cursorArea * 16 + cursor % 16];
    const int hx = hpos * unit;
    int vw = 0, vh = 0;
    visibleClientSize(&vw, &vh);
    // Scrolls only when the cell's left edge is out of view: cells 0 and 1 scroll fully left, the
    // last character cell ends about one unit inside the right edge, and any other cell comes to
    // the left edge.
    if (x < hx || x > hx + vw) {
        if (x <= cellX[1])
            hpos = 0;
        else if (x >= cellX[31])
            hpos = std::max(0, (x - vw + unit) / unit);
        else
            hpos = x / unit;
    }
    // The vertical position goes to the view in rows.
    scrollView(hpos, top / 16);
    updateCaret();
    repaint();
}

// Only asks the view to query caretRect again; the caret's place is never stored here.
void _HexEditLogic::updateCaret() { caretChanged(); }

bool _HexEditLogic::caretRect(int* x, int* y, int* width, int* height) const {
    // No caret while a selection shows or in read-only mode.
    if (readOnly || selecting) return false;
    const int first = firstVisibleByte();
    // The partly visible row below the last whole one still shows the caret.
    if (cursor < first || cursor > (firstVisibleRow() + visibleRowCount()) * 16 + 15) return false;
    // A cell scrolled off to the left hides the caret. Overwrite mode draws a block one pixel
    // wider than the last character cell; insert mode a 1-pixel bar one pixel right of the cell's
    // edge.
    int left = cellX[cursorArea * 16 + cursor % 16] - horizontalScrollPixels();
    if (left < 0) return false;
    if (pendingNibble) left += cellWidth[0] / 2;  // on the second digit
    *x = left + 1;
    *y = (cursor / 16 - firstVisibleRow()) * lineHeight;
    *width = overwrite ? cellWidth[31] + 1 : 1;
    *height = lineHeight;
    return true;
}

void _HexEditLogic::redraw() { repaint(); }

// --- cell texts ---

std::string _HexEditLogic::offsetText(int row) const {
    char text[24];
    // Row times 16, zero-padded to offsetDigits in upper case hex: row 0x123 with 5 digits gives
    // 01230.
    std::snprintf(text, sizeof text, "%0*X", offsetDigits, static_cast<unsigned>(row) * 16u);
    return text;
}

std::string _HexEditLogic::hexCellText(int index) const {
    // With a digit pending in the hex column, the cursor's cell shows that digit and a blank, over
    // a placeholder or over a byte being overwritten alike.
    if (index == cursor && pendingNibble && cursorArea == 0 && !readOnly) return std::string{pendingNibble, ' '};
    // The append position and beyond paint as empty cells.
    if (index < 0 || index >= static_cast<int>(data.size())) return "";
    static const char digits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(data[static_cast<std::size_t>(index)]);
    return std::string{digits[b >> 4], digits[b & 15]};
}

std::string _HexEditLogic::charCellText(int index) const {
    if (index < 0 || index >= static_cast<int>(data.size())) return "";
    const auto b = static_cast<unsigned char>(data[static_cast<std::size_t>(index)]);
    // Bytes from 0x20 to 0x7E show as themselves and every other byte as a dot, a placeholder
    // included.
    return std::string(1, (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.');
}

// --- clipboard text ---

std::string _HexEditLogic::formatHexText(const char* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte hold the pair and its separator; count / 16 more covers the second
    // character of each line break.
    text.reserve(count * 3 + count / 16);
    for (std::size_t k = 0; k < count; ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        text += digits[b >> 4];
        text += digits[b & 15];
        // Example with 17 bytes: 16 pairs separated by blanks, "\r\n" after the 16th, then the
        // 17th pair with nothing after it.
        if (k + 1 == count) break;
        if ((k + 1) % 16 == 0)
            text += "\r\n";
        else
            text += ' ';
    }
    return text;
}

int _HexEditLogic::parseHexText(const std::string& text, std::string* out) {
    std::string bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;  // the first digit of a pair, while inside one
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        const int v = hexValue(c);
        // Outside a pair only white space may appear, and a pair's second digit must follow at
        // once: "AB CD" gives two bytes, while "A B" is invalid.
        if (high < 0) {
            if (v >= 0)
                high = v;
            else if (!isBlank(c))
                return -1;
        } else {
            if (v < 0) return -1;
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    // A lone digit at the end is invalid; out receives the bytes only after the whole text has
    // parsed.
    if (high >= 0) return -1;
    out->append(bytes);
    // An empty or all-blank text gives 0.
    return static_cast<int>(bytes.size());
}

bool _HexEditLogic::copyToClipboard(int first, int count) {
    const int size = static_cast<int>(data.size());
    // Clamping keeps the run inside the data: a run past the end, or a negative count, copies
    // fewer bytes. Example: size 10, first 8, count 5 copies 2.
    first = std::clamp(first, 0, size);
    count = std::clamp(count, 0, size - first);
    return writeClipboard(formatHexText(data.data() + first, static_cast<std::size_t>(count)));
}

int _HexEditLogic::pasteFromClipboard(std::string* bytes) {
    std::string text;
    // No text on the clipboard counts as nothing to paste, not as an error.
    if (!readClipboard(&text)) return 0;
    return parseHexText(text, bytes);
}

// --- cursor and selection ---

void _HexEditLogic::moveCursor(int index, int column) {
    // Every cursor move abandons a pending digit; the event its placeholder owes is left for
    // settleDrop or notifyDataChanged.
    dropPendingNibble();
    cursor = std::clamp(index, 0, static_cast<int>(data.size()));
    cursorArea = column;
    scrollToByte(cursor);
}

// Starting a selection in overwrite mode selects from the old cursor to the new one inclusive.
// Insert mode treats the cursor as a bar, so only the bytes it crossed are selected: cursor 4
// moved to 7 selects 4 to 6 and rests on 6; 7 moved to 4 selects 4 to 6 as well.
void _HexEditLogic::moveCursorSelecting(int index) {
    const int old = cursor;
    moveCursor(index, cursorArea);
    // In insert mode, a move that ends where it began selects nothing. An existing selection moves
    // whichever end the cursor stood on, and the swap below restores order.
    if (!selecting) {
        selectionStart = old;
        selectionEnd = cursor;
        if (overwrite) {
            selecting = true;
        } else if (old < cursor) {
            // Insert mode: the cursor rests on the last byte it passed.
            moveCursor(cursor - 1, cursorArea);
            selectionEnd = cursor;
            selecting = true;
        } else if (old > cursor) {
            selectionStart = old - 1;
            selecting = true;
        }
    } else if (old == selectionEnd) {
        selectionEnd = cursor;
    } else if (old == selectionStart) {
        selectionStart = cursor;
    }
    if (selectionStart > selectionEnd) std::swap(selectionStart, selectionEnd);

    // A selection may not hold the append position: one made only of it goes, and one reaching it
    // stops at the last byte and pulls the cursor back. Example: size 10, 7 to 10 becomes 7 to 9.
    const int size = static_cast<int>(data.size());
    if (selectionStart == size && selectionEnd == size) {
        selecting = false;
    } else if (selectionEnd == size) {
        selectionEnd = size - 1;
        if (cursor == size) moveCursor(size - 1, cursorArea);
    }
    repaint();
}

void _HexEditLogic::eraseSelection() {
    // Removes selectionStart to selectionEnd inclusive; the callers send the changed event.
    data.erase(static_cast<std::size_t>(selectionStart), static_cast<std::size_t>(selectionEnd - selectionStart + 1));
    moveCursor(selectionStart, cursorArea);
    selecting = false;
}

bool _HexEditLogic::refusedPastLimit(std::size_t after) {
    // Data already past the limit (a large part read back) may still be
    // edited where that does not grow it.
    if (after <= BUFFER_LIMIT || after <= settledSize()) return false;
    // The warning gives the limit in megabytes, the byte limit shifted right by 20.
    showSizeLimitWarning(static_cast<int>(BUFFER_LIMIT >> 20));
    return true;
}

// --- keys ---

bool _HexEditLogic::handleKey(int code, bool ctrl, bool alt, bool shift) {
    // Shift counts only for the keys above the character range, Shift+Delete
    // excepted; a typed character already carries its case.
    const bool shiftCounts = code > 255 || isDeleteKey(code);
    if (!shiftCounts) shift = false;
    // Tries navigation, then commands, then Tab and Escape; only a key that none of them took is
    // typed as a character.
    bool taken = true;
    if (!alt && navigate(code, ctrl, shift)) {
    } else if (!alt && command(code, ctrl, shift)) {
    } else if (code == WXK_TAB && !ctrl && !alt) {
        taken = false;  // keyboard navigation moves the focus
    } else if (code == WXK_ESCAPE && !ctrl && !alt) {
        // Escape abandons a pending digit; without one it is passed on.
        if (pendingNibble && !readOnly) {
            dropPendingNibble();
            updateCaret();
            repaint();
        } else {
            taken = false;
        }
    } else if (!ctrl && !alt && !readOnly) {
        // enterCharacter ignores codes that the active column cannot take.
        enterCharacter(code);
    }
    // Sends, once and after all the handler's changes, any event that a drop during the handler
    // left owed.
    settleDrop();
    return taken;
}

bool _HexEditLogic::navigate(int code, bool ctrl, bool shift) {
    const Nav key = navKey(code);
    if (key == Nav::None) return false;
    // Ctrl+Left and Ctrl+Right go to command, which switches columns with them.
    if (ctrl && (key == Nav::Left || key == Nav::Right || key == Nav::Up || key == Nav::Down)) return false;

    // Without Shift a selection collapses from its near edge: Left lands just before it and Right
    // just after it. Example with selection 4 to 6: insert mode gives 4 for Left, overwrite mode
    // 3; Right gives 7 in both.
    int a = cursor, b = cursor;
    if (!shift && selecting) {
        a = selectionStart;
        b = selectionEnd;
    }
    // Insert mode: a selection's edges are a and b + 1.
    const int e = (!shift && selecting && !overwrite) ? 1 : 0;
    const int page = visibleRowCount() * 16;
    const int rowStart = cursor - cursor % 16;
    int target = cursor;
    switch (key) {
    case Nav::Left: target = a - 1 + e; break;
    case Nav::Right: target = b + 1; break;
    case Nav::Up: target = a - 16; break;
    case Nav::Down: target = b + 16 + e; break;
    // Ctrl+PageUp and Ctrl+PageDown keep the cursor, so they only clear the selection below.
    case Nav::PageUp: target = ctrl ? cursor : a - page; break;
    case Nav::PageDown: target = ctrl ? cursor : b + page + e; break;
    // Home and End use the cursor's row even with a selection; moveCursor clamps End's row end and
    // Ctrl+End to the data size.
    case Nav::Home: target = ctrl ? 0 : rowStart; break;
    case Nav::End: target = ctrl ? static_cast<int>(data.size()) : rowStart + 15; break;
    case Nav::None: break;
    }

    // A key that leaves the cursor where it is still clears the selection, with Shift as well.
    if (target == cursor) {
        selecting = false;
        updateCaret();
        repaint();
    } else if (shift) {
        moveCursorSelecting(target);
        updateCaret();
    } else {
        // moveCursor clamps targets below 0 or past the data size.
        moveCursor(target, cursorArea);
        selecting = false;
        updateCaret();
        repaint();
    }
    return true;
}

bool _HexEditLogic::command(int code, bool ctrl, bool shift) {
    if (isInsertKey(code) && !ctrl && !shift) {
        // In read-only mode the editing keys are still taken but do nothing; the digit is dropped
        // before the mode toggles, so no placeholder survives a mode change.
        if (!readOnly) {
            dropPendingNibble();
            overwrite = 1 - overwrite;
            updateCaret();
            repaint();
        }
    } else if (ctrl && code == WXK_TAB) {
        switchColumn(1 - cursorArea);
    } else if (ctrl && navKey(code) == Nav::Left) {
        switchColumn(0);
    } else if (ctrl && navKey(code) == Nav::Right) {
        switchColumn(1);
    } else if (isCtrlLetter(code, ctrl, 'a')) {
        selectAll();
    } else if ((isCtrlLetter(code, ctrl, 'c')) || (ctrl && !shift && isInsertKey(code))) {
        copySelection();
    } else if ((isCtrlLetter(code, ctrl, 'x')) || (ctrl && isDeleteKey(code)) || (shift && isDeleteKey(code))) {
        // Ctrl+X, Ctrl+Delete and Shift+Delete cut, so the Delete branch below sees only plain
        // Delete.
        if (!readOnly) cutSelection();
    } else if ((isCtrlLetter(code, ctrl, 'v')) || (shift && !ctrl && isInsertKey(code))) {
        if (!readOnly) paste();
    } else if (isDeleteKey(code) && !ctrl) {
        if (!readOnly) deleteForward();
    } else if (code == WXK_BACK && !ctrl) {
        if (!readOnly) deleteBackward();
    } else {
        return false;
    }
    return true;
}

// cursorArea is set before scrollToByte, which takes its horizontal target from it.
void _HexEditLogic::switchColumn(int column) {
    cursorArea = column;
    scrollToByte(cursor);
    dropPendingNibble();
    updateCaret();
    repaint();
}

// With data, selects 0 to size - 1 and puts the cursor on the last byte; with none, selecting
// stays false and moveCursor clamps -1 to 0.
void _HexEditLogic::selectAll() {
    dropPendingNibble();
    const int size = static_cast<int>(data.size());
    selectionStart = 0;
    selectionEnd = size - 1;
    selecting = size > 0;
    moveCursor(size - 1, cursorArea);
    updateCaret();
    repaint();
}

void _HexEditLogic::copySelection() {
    // With no selection nothing is copied and the pending digit is kept.
    if (!selecting) return;
    dropPendingNibble();
    copyToClipboard(selectionStart, selectionEnd - selectionStart + 1);
    updateCaret();
    repaint();
}

void _HexEditLogic::cutSelection() {
    if (!selecting) return;
    dropPendingNibble();
    // Erases only when the clipboard took the text.
    if (copyToClipboard(selectionStart, selectionEnd - selectionStart + 1)) {
        eraseSelection();
        notifyDataChanged();
    }
    updateCaret();
    repaint();
}

void _HexEditLogic::paste() {
    dropPendingNibble();
    std::string bytes;
    const int n = pasteFromClipboard(&bytes);
    // An invalid text shows the error and changes nothing.
    if (n < 0) {
        showPasteError();
        return;
    }
    if (n == 0) return;
    const std::size_t replaced = selecting ? static_cast<std::size_t>(selectionEnd - selectionStart + 1) : 0;
    // The limit counts the bytes a selection gives back: 100 settled bytes, a selection of 4 and a
    // paste of 10 give 106.
    if (refusedPastLimit(settledSize() - replaced + static_cast<std::size_t>(n))) return;
    if (selecting) eraseSelection();
    // eraseSelection has put the cursor at the selection's start; the cursor ends after the pasted
    // bytes.
    data.insert(static_cast<std::size_t>(cursor), bytes);
    moveCursor(cursor + n, cursorArea);
    notifyDataChanged();
    updateCaret();
    repaint();
}

void _HexEditLogic::deleteForward() {
    // At the append position with no selection nothing is erased, but the change is still
    // announced.
    dropPendingNibble();
    if (selecting)
        eraseSelection();
    else if (cursor < static_cast<int>(data.size()))
        data.erase(static_cast<std::size_t>(cursor), 1);
    notifyDataChanged();
    updateCaret();
    repaint();
}

void _HexEditLogic::deleteBackward() {
    if (pendingNibble) {
        dropPendingNibble();  // only the half-typed byte goes
    } else if (selecting) {
        eraseSelection();
    } else if (cursor > 0) {
        // Erases the byte before the bar and steps back onto its place.
        data.erase(static_cast<std::size_t>(cursor - 1), 1);
        moveCursor(cursor - 1, cursorArea);
    }
    // Announces even when nothing changed, such as Backspace at position 0.
    notifyDataChanged();
    updateCaret();
    repaint();
}

void _HexEditLogic::enterCharacter(int code) {
    const bool hexColumn = cursorArea == 0;
    const int digit = hexValue(code);
    // The hex column takes only hex digits; the character column only printable ASCII from 0x20 to
    // 0x7E.
    if (hexColumn ? digit < 0 : (code < 0x20 || code > 0x7E)) return;
    // The byte this key types, or starts, adds to the settled data unless it
    // replaces a selection or overwrites a byte. Counted at the first digit,
    // so a byte that cannot be kept is never begun.
    const bool addsByte = !selecting && (!overwrite || placeholderPresent() || cursor >= static_cast<int>(data.size()));
    if (addsByte && refusedPastLimit(settledSize() + 1)) return;

    // In both modes the typed byte takes the place of a selection: in
    // overwrite mode it gets a byte of its own to overwrite.
    bool ownByte = false;
    if (selecting) {
        eraseSelection();
        if (overwrite) data.insert(static_cast<std::size_t>(cursor), 1, '\0');
        ownByte = overwrite != 0;
    }
    // First digit: insert mode makes room for the byte now; overwrite mode types over the byte in
    // place, and at the append position, where no byte exists yet, the digit shows in an empty
    // cell.
    if (hexColumn && !pendingNibble) {
        // Lower case 'a' to 'f' become 'A' to 'F'; other digits stay as typed.
        pendingNibble = static_cast<char>(code >= 'a' ? code - 'a' + 'A' : code);
        if (!overwrite) data.insert(static_cast<std::size_t>(cursor), 1, '\0');
        // Until the second digit that byte is only a placeholder: the settled
        // data leaves it out, and abandoning the digit removes it.
        placeholder = !overwrite || ownByte;
    } else {
        // Second digit: pending 'B' then '4' gives 0xB4; in the character column the code itself
        // is the byte.
        const int value = hexColumn ? hexValue(pendingNibble) * 16 + digit : code;
        // Otherwise the byte is written in place: over the placeholder, over a byte being
        // overwritten, or onto a new byte pushed at the end.
        if (!hexColumn && !overwrite)
            data.insert(static_cast<std::size_t>(cursor), 1, '\0');
        else if (cursor == static_cast<int>(data.size()))
            data.push_back('\0');
        data[static_cast<std::size_t>(cursor)] = static_cast<char>(value);
        pendingNibble = 0;
        placeholder = false;
        // pendingNibble is already cleared, so moveCursor has nothing to drop.
        moveCursor(cursor + 1, cursorArea);
    }
    // Every digit is announced, the first one too, since in insert mode its placeholder has
    // already changed the data.
    notifyDataChanged();
    updateCaret();
    repaint();
}

// --- mouse ---

int _HexEditLogic::hitByte(int cell, int row, int* column) const {
    *column = cell > 15 ? 1 : 0;
    int byte = cellToByte(cell, row);
    // Example with a placeholder at 5: a click on the shown byte 8 gives 7, its index once
    // moveCursor drops the placeholder.
    if (placeholderPresent() && byte > cursor) --byte;
    return byte;
}

void _HexEditLogic::handleLeftDown(int x, int y, bool shift, bool onHeader) {
    takeFocus();
    // Shift+click extends the selection just as a drag does.
    if (shift) {
        // Shift+click extends the selection as a drag to the point does, and
        // keeps it.
        dragTo(x, y, onHeader);
    } else {
        clickAt(x, y);
        selecting = false;
    }
    // Also drops the digit when no cell was hit and so the cursor did not move.
    dropPendingNibble();
    updateCaret();
    settleDrop();
}

void _HexEditLogic::clickAt(int x, int y) {
    // A click on the heading strip uses the strip's own coordinates and so
    // lands on the first visible row.
    int cell = 0, row = 0;
    if (!hitTest(x, y, &cell, &row)) return;
    int column = 0;
    const int byte = hitByte(cell, row, &column);
    cursorArea = column;
    moveCursor(byte, column);
    repaint();
}

bool _HexEditLogic::handleMotion(int x, int y, bool leftDown, bool onHeader) {
    if (!leftDown) return false;
    dragTo(x, y, onHeader);
    settleDrop();
    return true;
}

void _HexEditLogic::dragTo(int x, int y, bool onHeader) {
    dragging = true;
    // On the heading strip y moves up a row, so a drag onto the strip selects into the row above
    // the first visible one, which then scrolls into view.
    if (onHeader) y -= lineHeight;
    int cell = 0, row = 0;
    if (!hitTest(x, y, &cell, &row)) return;
    int column = 0;
    const int byte = hitByte(cell, row, &column);
    cursorArea = column;
    moveCursorSelecting(byte);
    updateCaret();
}

void _HexEditLogic::handleLeftUp() { dragging = false; }

void _HexEditLogic::handleFocusLost() {
    // Focus loss clears the selection but keeps a pending digit.
    selecting = false;
    repaint();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
