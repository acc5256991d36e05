// Pictures of the hex editor for scripts/screens: a selection, a pending
// digit with its caret, and 100 MB scrolled to the end.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/support/GuiTest.h"
#include "EditorInput.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {
namespace {

class ScreensHexEdit : public GuiTest {
protected:
    void SetUp() override {
        editor = new wxHexEditCtrl(frame(), 10019);
        // Wide enough for a whole row and the vertical scroll bar.
        frame()->SetClientSize(editor->rowWidth + 40, 16 * editor->lineHeight + 4);
        idle();
    }

    void load(std::string bytes, int at) {
        replaceData(editor, std::move(bytes), at);
        editor->SetFocus();
        idle();
    }

    void key(int code, bool ctrl = false, bool shift = false) { sendChar(editor, code, ctrl, shift); }

    wxHexEditCtrl* editor = nullptr;
};

std::string sampleText() {
    std::string bytes = "Kestrane hex editor: rows of 16 bytes, offsets, pairs and characters.";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST_F(ScreensHexEdit, Selection) {
    load(sampleText(), 0);
    editor->cursor = 21;
    for (int i = 0; i < 40; ++i) key(WXK_RIGHT, false, true);
    EXPECT_TRUE(editor->selecting);
    screen(frame(), "hexedit-selection");
}

TEST_F(ScreensHexEdit, PendingDigit) {
    load(sampleText(), 37);
    key('4');
    EXPECT_EQ(editor->pendingNibble, '4');
    screen(frame(), "hexedit-pending-digit");
}

TEST_F(ScreensHexEdit, HundredMegabytesAtTheEnd) {
    std::string bytes(104857600, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>(i >> 12);
    load(std::move(bytes), 0);
    key(WXK_END, true);
    EXPECT_EQ(editor->cursor, 104857600);
    EXPECT_EQ(editor->offsetDigits, 7);
    screen(frame(), "hexedit-100mb-end");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
