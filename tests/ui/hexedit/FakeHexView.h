#pragma once

#include <algorithm>
#include <string>

#include "ui/wx/hexedit/HexEditLogic.h"

namespace orvanta::kestrane::gui::tests {

// The editor's logic on a fake view with fixed metrics: label text 7 pixels a
// character, data text 8, all text 14 high (rows of 16 pixels). The view
// shows `rows` whole rows plus a part of the next and scrolls as a scrolled
// window does, within its virtual height. With these metrics the offset column
// is 35 wide, hexadecimal cells start 20 apart (cellX 35, 55, ... 175, then 200
// after the wider gap, ... 340) and character cells 10 apart (365 ... 435, 449
// ... 519); the rows end at 533.
class FakeHexView : public ui::wx::_::_HexEditLogic {
public:
    int rows = 4;
    int width = 1000;
    int row = 0;
    int hunits = 0;
    int unit = 20;
    int virtualRows = 1;
    int events = 0;
    int errors = 0;
    // Size-limit warnings shown, and the limit the last one named.
    int limitWarnings = 0;
    int warnedMegabytes = 0;
    int focusTaken = 0;
    bool clipboardOpens = true;
    bool clipboardHasText = true;
    std::string clipboard;
    // The placeholder-free size seen by each changed event, as an owner's
    // data-present flag would see it.
    std::size_t settledAtLastEvent = 0;

    FakeHexView() {
        notifyDataChanged();
        events = 0;
    }

    // Replaces the data as an owner does, then forgets the event it caused.
    void load(const std::string& bytes, int at = 0) {
        discardPendingNibble();
        data = bytes;
        selecting = false;
        cursor = at;
        notifyDataChanged();
        events = 0;
    }
    void select(int first, int last) {
        selecting = true;
        selectionStart = first;
        selectionEnd = last;
    }

    using _HexEditLogic::Font;

protected:
    void measureText(Font font, const std::string& text, int* w, int* h) const override {
        *w = (font == Font::Label ? 7 : 8) * static_cast<int>(text.size());
        *h = 14;
    }
    void visibleClientSize(int* w, int* h) const override {
        *w = width;
        *h = rows * lineHeight + lineHeight / 2;
    }
    int firstVisibleRow() const override { return row; }
    int horizontalScrollUnits() const override { return hunits; }
    int horizontalUnitPixels() const override { return unit; }
    void scrollView(int h, int r) override {
        hunits = h;
        row = std::clamp(r, 0, std::max(0, virtualRows - rows));
    }
    void setVirtualRows(int n) override { virtualRows = n; }
    void repaint() override {}
    void caretChanged() override {}
    void sendChangedEvent() override {
        ++events;
        settledAtLastEvent = settledSize();
    }
    void takeFocus() override { ++focusTaken; }
    bool writeClipboard(const std::string& text) override {
        if (!clipboardOpens) return false;
        clipboard = text;
        return true;
    }
    bool readClipboard(std::string* text) override {
        if (!clipboardOpens || !clipboardHasText) return false;
        *text = clipboard;
        return true;
    }
    void showPasteError() override { ++errors; }
    void showSizeLimitWarning(int megabytes) override {
        ++limitWarnings;
        warnedMegabytes = megabytes;
    }
};

// Bytes 0, 1, 2, ... (mod 256), n of them.
inline std::string counting(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// Bytes from hexadecimal pairs separated by blanks ("00 11 22").
inline std::string hexBytes(const std::string& text) {
    std::string out;
    ui::wx::_::_HexEditLogic::parseHexText(text, &out);
    return out;
}

}  // namespace orvanta::kestrane::gui::tests
