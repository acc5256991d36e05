/*
 * Tests the wx window helpers: message wrapping with a fake width table, the message boxes through
 * the fixture's queue of modal answers, centring a frame, scroll bars read from screen grabs, and
 * list column sizing with and without the delayed resize handler. The message-box tests queue
 * answers first and then read back what each box showed, so the queue must be filled before the
 * boxes open. The list tests share a 300 by 200 report list with three columns and compare column
 * sums against its client width.
 */
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "tests/ui/frame/ShellFixture.h"
#include "tests/ui/hexedit/EditorInput.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/Screenshot.h"
#include "ui/wx/dialogs/Connect.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/dialogs/SingleSelect.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/ListResizeHandler.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;

// Every character 10 pixels wide: a limit of 100 holds ten characters.
std::vector<int> tenPixelsEach(const wxString& text) {
    std::vector<int> widths;
    // Widths are cumulative end positions, not per-character widths: "abc" gives 10, 20, 30, so
    // the wrap limit of 100 is reached after the tenth character.
    for (std::size_t k = 0; k < text.length(); ++k) widths.push_back(static_cast<int>(k + 1) * 10);
    return widths;
}

// Traced with ten pixels per character, "one two three four" keeps "one two " at 80 pixels, and
// adding "three" would end at 130, past 100, so the break goes before it. Words longer than the
// limit stay whole on their own line.
TEST(WrapMessageTest, BreaksAfterBlanksAndKeepsLongWordsWhole) {
    struct Case {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"", ""},
        {"short", "short"},
        {"a\nb", "a\r\nb"},
        {"ends in a\n", "ends in a\r\n"},
        {"one two three four", "one two \r\nthree four"},
        {"see /a/very/long/path here", "see \r\n/a/very/long/path \r\nhere"},
        {"see /a/very/long/path", "see \r\n/a/very/long/path"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},
        // Blanks and line feeds right after a break are dropped.
        {"abcdefghijk   \n  xyz", "abcdefghijk \r\nxyz"},
        // A line feed as the break ends the line once, not twice.
        {"abcdefghijk\nxyz", "abcdefghijk\r\nxyz"},
        {"one two three   \nfour", "one two \r\nthree   \r\nfour"},
        {"0123456789 ", "0123456789 \r\n"},
        {"0123456789 x", "0123456789 \r\nx"},
    };
    // Each expected text shows lone line feeds turned into carriage return plus line feed, and
    // inserted breaks placed after the blanks that end the line.
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(w::wrapMessage(text, tenPixelsEach(text), 100).utf8_string(), c.wrapped) << '"' << c.text << '"';
    }
}

using MessageBoxTest = GuiTest;

TEST_F(MessageBoxTest, EachBoxHasItsCaptionAndButtonsAndReturnsTheAnswer) {
    // Answers are queued in the order the five boxes below open, one per box, so this order must
    // match the calls.
    modal.answer(wxID_CANCEL);
    modal.answer(wxID_NO);
    modal.answer(wxID_CANCEL);
    modal.answer(wxID_OK);
    modal.answer(wxID_OK);
    EXPECT_EQ(w::askOkCancel(frame(), "Go on?"), wxID_CANCEL);
    // The false flag gives Yes and No without Cancel; the true flag in the next call adds Cancel,
    // as the style checks on shown[1] and shown[2] require.
    EXPECT_EQ(w::askYesNo(frame(), false, "Erase %d bytes?", 256), wxID_NO);
    EXPECT_EQ(w::askYesNo(frame(), true, "Save?"), wxID_CANCEL);
    // The percent sign is inside the argument, not the format, so it must come out unchanged
    // rather than being read as a conversion.
    EXPECT_EQ(w::showErrorBox(frame(), "%s", std::string("100% broken")), wxID_OK);
    // A null parent must still work, and "%%" must print one percent sign; the UTF-8 bytes are
    // passed through as given.
    EXPECT_EQ(w::showWarningBox(nullptr, "Port %u of %s: %ld%%", 3u, "Velkin \xC3\xBC", 5L), wxID_OK);

    const auto& shown = modal.shown();
    ASSERT_EQ(shown.size(), 5u);
    // Only these bits are compared, so other style bits the helpers may add do not break the test.
    const long yesNo = wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION;
    EXPECT_EQ(shown[0].title, "Question");
    EXPECT_EQ(shown[0].style & (wxOK | wxCANCEL | wxICON_QUESTION), wxOK | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(shown[1].message, "Erase 256 bytes?");
    EXPECT_EQ(shown[1].style & (yesNo | wxCANCEL), yesNo);
    EXPECT_EQ(shown[2].style & (yesNo | wxCANCEL), yesNo | wxCANCEL);
    EXPECT_EQ(shown[3].title, "Error");
    EXPECT_EQ(shown[3].message, "100% broken");
    EXPECT_TRUE(shown[3].style & wxICON_ERROR);
    EXPECT_EQ(shown[4].title, "Warning");
    EXPECT_EQ(shown[4].message, "Port 3 of Velkin \xC3\xBC: 5%");
    EXPECT_TRUE(shown[4].style & wxICON_EXCLAMATION);
}

TEST_F(MessageBoxTest, LongTextsAreWrappedWithCarriageReturnLineFeeds) {
    modal.answer(wxID_OK);
    const std::string sentence =
        "The adapter did not answer while the part was being programmed, so the data on the part is "
        "incomplete and the part must be programmed again.\n";
    w::showErrorBox(frame(), "%s", sentence);
    // at(0) fails loudly instead of reading past the end if no box was recorded.
    const std::string message = modal.shown().at(0).message;
    EXPECT_NE(message.find(" \r\n"), std::string::npos) << message;
    // The sentence's own final line feed must become carriage return plus line feed as well.
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
    // Dropping every CR and LF and putting back the one final line feed must give the input again,
    // which proves wrapping only inserted breaks and lost no text.
    std::string joined;
    for (char c : message)
        if (c != '\r' && c != '\n') joined += c;
    EXPECT_EQ(joined + "\n", sentence);
}

using CentreTest = GuiTest;

TEST_F(CentreTest, CentresOnTheDisplayUnderThePointer) {
    wxFrame* window = frame();
    // The odd sizes make the halving truncate: with a 1920-pixel-wide display, x becomes (1920 -
    // 301) / 2 = 809.
    window->SetSize(301, 201);
    w::centreOnPointerDisplay(window);
    // Display 0 is taken as the display under the pointer, so the expected position holds only
    // when the pointer is on it.
    const wxRect area = wxDisplay(0u).GetGeometry();
    const wxSize size = window->GetSize();
    EXPECT_EQ(window->GetPosition(), wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2));
}

// Scroll bars -----------------------------------------------------------------

// Whether the picture's right edge shows a vertical scroll bar: some column
// of it is a trough with a slider on it, two colours that take up the column
// and neither of them the window's background. An overlay bar leaves the
// window's own pixels there while the pointer is still.
bool showsVerticalScrollBar(const wxImage& picture, const wxColour& background) {
    const int height = picture.GetHeight();
    // Only the rightmost 20 columns are scanned, or fewer when the picture is narrower.
    for (int x = std::max(0, picture.GetWidth() - 20); x < picture.GetWidth(); ++x) {
        std::map<unsigned long, int> colours;
        for (int y = 0; y < height; ++y)
            ++colours[wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)).GetRGB()];
        std::vector<std::pair<int, unsigned long>> counts;
        for (const auto& [colour, count] : colours) counts.emplace_back(count, colour);
        if (counts.size() < 2) continue;
        // Sorting the count-and-colour pairs in reverse puts the most frequent colour first as the
        // trough and the second as the slider.
        std::sort(counts.rbegin(), counts.rend());
        const auto& [trough, troughColour] = counts[0];
        const auto& [slider, sliderColour] = counts[1];
        // The slider needs at least 8 pixels, and the two colours together at least 90% of the
        // column: at height 200, 170 plus 15 gives 1850, which is not less than 1800, so the
        // column counts.
        if (troughColour != background.GetRGB() && sliderColour != background.GetRGB() && slider >= 8 &&
            10 * (trough + slider) >= 9 * height)
            return true;
    }
    return false;
}

using ScrollBarsTest = ShellTest;

// Each window holds more than it shows; the pointer rests away from them all,
// since overlay scroll bars show while it moves over a window.
TEST_F(ScrollBarsTest, TheHexEditorTheAdapterListTheLogAndTheChoosersShowTheirScrollBars) {
    wxUIActionSimulator().MouseMove(wxDisplay(0u).GetGeometry().GetBottomRight());

    // The hex editor is filled with a zero-filled image of 104857600 bytes starting at address 0,
    // far more than its window shows.
    replaceData(shell->hexEditor, std::string(104857600, '\0'), 0);
    for (int index = 0; index < 4; ++index) addPanel(index);
    for (int k = 0; k < 200; ++k) gui.log("Adapter 1: Write succeeded.", SEVERITY_INFO);

    // The adapter chooser lists what the search finds when it shows.
    for (int k = 0; k < 12; ++k) models.adapters.push_back(FakeModels::adapter(k % 4, 1000000 + k));
    w::_Connect adapters(frame());
    adapters.gui = &gui;
    w::_SingleSelect single(frame());
    single.gui = &gui;
    // The single-adapter chooser is filled directly with the same twelve entries rather than
    // through a search.
    single.setAdapters({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    w::_FlashSelect parts(frame());
    // Forty rows in each of the three part lists are enough to overflow them.
    for (wxListCtrl* list : {parts.deviceTypeList, parts.manufacturerList, parts.partList})
        for (int k = 0; k < 40; ++k) list->InsertItem(k, "row");

    const std::pair<const char*, wxWindow*> windows[] = {
        {"hex editor, 100 MB", shell->hexEditor->dataWindow},
        {"adapter panels", shell->adaptersWindow},
        {"log", shell->logList},
        {"adapter chooser", adapters.adapterList},
        {"single-adapter chooser", single.adapterList},
        {"device types", parts.deviceTypeList},
        {"manufacturers", parts.manufacturerList},
        {"part numbers", parts.partList},
    };
    for (const auto& [name, window] : windows)
        EXPECT_TRUE(showsVerticalScrollBar(grabScreen(window), window->GetBackgroundColour())) << name;
}

class ListTest : public GuiTest {
protected:
    // idle() lets the new list lay out before any test reads its client size.
    void SetUp() override {
        list = new wxListCtrl(frame(), wxID_ANY, wxPoint(0, 0), wxSize(300, 200), wxLC_REPORT);
        for (int column = 0; column < 3; ++column)
            w::insertListColumn(list, column, wxString::Format("C%d", column), wxLIST_FORMAT_LEFT);
        idle();
    }

    // Measures with the list's own font, so expected widths match what the sizing helper gets from
    // the same control.
    int textWidth(const char* text) {
        wxClientDC dc(list);
        dc.SetFont(list->GetFont());
        return dc.GetTextExtent(text).GetWidth();
    }

    int clientWidth() { return list->GetClientSize().GetWidth(); }
    int last() { return list->GetColumnWidth(2); }
    int othersWidth() { return list->GetColumnWidth(0) + list->GetColumnWidth(1); }

    wxListCtrl* list = nullptr;
};

TEST_F(ListTest, ColumnsTakeTheirSampleWidthsAndTheLastFillsTheList) {
    // A freshly inserted column starts at 50 pixels.
    EXPECT_EQ(list->GetColumnWidth(1), 50);
    w::setListColumnWidths(list, {"Index", "-IN-USE-", "OV5555-555555"});
    EXPECT_EQ(list->GetColumnWidth(0), textWidth("Index"));
    EXPECT_EQ(list->GetColumnWidth(1), textWidth("-IN-USE-"));
    // All but the last column take their sample's text width, and the last takes whatever client
    // width remains.
    EXPECT_EQ(othersWidth() + last(), clientWidth());

    const char* wide = "5555-Mmm-55 55:55:55.555 and then some more text";
    w::setListColumnWidths(list, {wide, wide, "x"});
    // When the first two samples already overflow the list, the last column falls back to its own
    // sample's width instead of going negative.
    EXPECT_EQ(last(), textWidth("x"));

    // A null list must be accepted without a crash.
    w::setListColumnWidths(nullptr, {"x"});
}

TEST_F(ListTest, SizeEventsResizeOnce200MillisecondsAfterTheLast) {
    auto* handler = w::attachListResizeHandler(list, true);
    ASSERT_NE(handler, nullptr);
    // Three synthetic size events in a row must each restart the delay, so only one resize follows
    // the last of them.
    for (int width : {320, 360, 420}) {
        wxSizeEvent size(wxSize(width, 200), list->GetId());
        size.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(size);
    }
    // The real size is set so the client width checked later matches the last event's width.
    list->SetSize(420, 200);
    idle();
    EXPECT_TRUE(handler->IsRunning());
    // Before the delay runs out, the last column still has its insert width of 50.
    EXPECT_EQ(last(), 50);
    // The extra 150 milliseconds gives the timer time to fire and the resize time to finish.
    yieldFor(w::ListResizeHandler::DELAY_MS + 150);
    EXPECT_FALSE(handler->IsRunning());
    EXPECT_EQ(othersWidth() + last(), clientWidth());
}

TEST_F(ListTest, ItemChangesResizeAtOnceAndTheLastColumnKeepsItsContentWidth) {
    w::attachListResizeHandler(list, true);
    // Inserting an item resizes at once, without waiting for the timer.
    list->InsertItem(0, "row");
    EXPECT_EQ(othersWidth() + last(), clientWidth());

    // Other columns wider than the list: the last keeps its content's width.
    list->SetColumnWidth(0, 250);
    list->SetColumnWidth(1, 250);
    list->SetItem(0, 2, "a rather long summary text");
    list->InsertItem(1, "row");
    // With both other columns at 250 pixels, wider than the list, the last column cannot fill
    // anything and takes its content width.
    const int contentWidth = last();
    EXPECT_GT(contentWidth, 0);
    // Autosizing the last column to its content must give the same width, which confirms the width
    // taken above was the content width.
    list->SetColumnWidth(2, wxLIST_AUTOSIZE);
    EXPECT_EQ(list->GetColumnWidth(2), contentWidth);

    list->SetColumnWidth(0, 40);
    list->SetColumnWidth(1, 40);
    list->DeleteItem(1);
    EXPECT_EQ(othersWidth() + last(), clientWidth());
    // Narrowing the last column by hand must be undone when all items are deleted.
    list->SetColumnWidth(2, 10);
    list->DeleteAllItems();
    EXPECT_EQ(othersWidth() + last(), clientWidth());
}

TEST_F(ListTest, DestroyingTheListTakesItsHandlerAlong) {
    w::attachListResizeHandler(list, true);
    list->InsertItem(0, "row");
    wxSizeEvent size(wxSize(200, 100), list->GetId());
    // The size event starts the handler's timer, so the list is destroyed while the timer is still
    // running.
    list->GetEventHandler()->ProcessEvent(size);
    // The handler deletes itself with the list, its timer still running; the
    // sanitizer build sees any use after that, or a handler left behind.
    list->Destroy();
    yieldFor(w::ListResizeHandler::DELAY_MS + 100);
    // Attaching to a null list gives no handler.
    EXPECT_EQ(w::attachListResizeHandler(nullptr, true), nullptr);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
