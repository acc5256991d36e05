// Painting of the hex editor: the heading strip and the visible rows of the
// data area, drawn in client coordinates so that the cost and the coordinate
// range stay those of one screen whatever the data size.

#include "ui/wx/hexedit/wxHexEditCtrl.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace {

const wxColour GREY(208, 208, 208);
const wxColour LIGHT_GREY(240, 240, 240);
const wxColour SELECTION(94, 122, 183);
const wxColour MARKER_GREEN(0, 160, 0);

// Every rectangle is filled solid and outlined in its own colour.
void fillRect(wxDC& dc, const wxColour& colour, int x, int y, int width, int height) {
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(x, y, width, height);
}

void drawText(wxDC& dc, const std::string& text, const wxColour& colour, int x, int y) {
    if (text.empty()) return;
    dc.SetTextForeground(colour);
    dc.DrawText(wxString::FromAscii(text.c_str()), x, y);
}

}  // namespace

void wxHexEditCtrl::onPaintHeader(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(headerWindow);
    dc.SetFont(*labelFont);
    fillRect(dc, GREY, 0, 0, GetClientSize().x, lineHeight);
    // The headings move with the columns.
    dc.SetDeviceOrigin(-horizontalScrollUnits() * horizontalUnitPixels(), 0);
    drawText(dc, "Offset", *wxBLACK, 2, 1);
    if (!readOnly) {
        const int c = cursor % 16;
        fillRect(dc, LIGHT_GREY, cellX[c], 0, cellWidth[c], lineHeight);
    }
    for (int c = 0; c < 16; ++c)
        drawText(dc, std::string(1, "0123456789ABCDEF"[c]), *wxBLACK, cellX[c] + headingOffset[c], 1);
    drawText(dc, "ASCII", *wxBLACK, cellX[16] + 2, 1);
}

void wxHexEditCtrl::onPaintData(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(dataWindow);
    const int scroll = horizontalScrollUnits() * horizontalUnitPixels();
    if (scroll != paintedScroll) {
        // A scroll that sent no scroll event (the wheel, Scroll()) moves the
        // headings too.
        paintedScroll = scroll;
        headerWindow->Refresh();
    }
    dc.SetDeviceOrigin(-scroll, 0);
    const wxColour background = dataWindow->GetBackgroundColour();
    const wxSize client = GetClientSize();
    fillRect(dc, background, 2 * cellX[31] - cellX[30], 0, client.x + scroll, client.y);

    // The visible rows plus the partly visible one below, or only those the
    // repaint asks for (a caret blink asks for one).
    const int firstRow = firstVisibleRow();
    const wxRect update = dataWindow->GetUpdateRegion().GetBox();
    const int firstDirty = update.IsEmpty() ? 0 : update.GetTop() / lineHeight;
    const int lastDirty = update.IsEmpty() ? visibleRowCount() : update.GetBottom() / lineHeight;
    const int first = (firstRow + firstDirty) * 16;
    const int last = (firstRow + std::min(lastDirty, visibleRowCount())) * 16 + 15;
    const int size = static_cast<int>(data.size());
    const int cursorRow = cursor / 16;
    for (int i = first; i <= last; ++i) {
        const int c = i % 16;
        const int y = (i / 16 - firstRow) * lineHeight;
        if (c == 0) {
            const bool cursorLine = i / 16 == cursorRow && !readOnly;
            fillRect(dc, cursorLine ? LIGHT_GREY : GREY, 0, y, offsetColumnWidth, lineHeight);
            dc.SetFont(*labelFont);
            drawText(dc, offsetText(i / 16), *wxBLACK, 2, y + 1);
            dc.SetFont(*dataFont);
        }
        const bool selected = selecting && i >= selectionStart && i <= selectionEnd && i < size;
        const bool marked = selected || (i == cursor && !readOnly);
        for (int column = 0; column < 2; ++column) {
            const int cell = column * 16 + c;
            const bool active = column == cursorArea;
            fillRect(dc, active && selected ? SELECTION : background, cellX[cell], y, cellRight(cell) - cellX[cell],
                     lineHeight);
            const std::string text = column == 0 ? hexCellText(i) : charCellText(i);
            drawText(dc, text, !active && marked ? MARKER_GREEN : *wxBLACK, cellX[cell] + 2, y + 1);
        }
    }
    paintCaret(dc);
}

void wxHexEditCtrl::paintCaret(wxDC& dc) {
    int x = 0, y = 0, width = 0, height = 0;
    if (!caret || !caret->shown() || !caretRect(&x, &y, &width, &height)) return;
    x += horizontalScrollUnits() * horizontalUnitPixels();  // into the origin of the rows
    fillRect(dc, *wxBLACK, x, y, width, height);
    if (width <= 1) return;
    // A block caret shows the digit under it in white.
    const int cell = cursorArea * 16 + cursor % 16;
    const std::string text = cursorArea == 0 ? hexCellText(cursor) : charCellText(cursor);
    wxDCClipper clip(dc, x, y, width, height);
    drawText(dc, text, *wxWHITE, cellX[cell] + 2, y + 1);
}
