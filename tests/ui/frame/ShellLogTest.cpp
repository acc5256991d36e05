// The transaction-log view: a burst of rows painted once, with its rows, icons
// and the newest row in view; the newest row wholly in view at any frame
// height, when a burst brings the horizontal scroll bar too; the summary
// column fitted to the widest row.

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>

#include "tests/ui/frame/ShellFixture.h"
#include "ui/TransactionLog.h"

namespace orvanta::kestrane::gui::tests {
namespace {

// Counts the paint events of each window of the log list.
class LogPaints : public wxEventFilter {
public:
    explicit LogPaints(wxWindow* list) : list(list) { wxEvtHandler::AddFilter(this); }
    ~LogPaints() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        for (wxWindow* w = window; w; w = w->GetParent()) {
            if (w == list) {
                ++paints[window];
                break;
            }
        }
        return Event_Skip;
    }

    int most() const {
        int most = 0;
        for (const auto& [window, count] : paints) most = std::max(most, count);
        return most;
    }

    wxWindow* list;
    std::map<wxWindow*, int> paints;
};

class ShellLogTest : public ShellTest {
protected:
    // The text of a cell, or for column 0 its image.
    std::string cell(long row, int column) const {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(column);
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        shell->logList->GetItem(item);
        return column == 0 ? std::to_string(item.GetImage()) : item.GetText().utf8_string();
    }

    // The width the last column takes when its rows are narrow.
    int stretchedWidth() const {
        wxListCtrl* list = shell->logList;
        int others = 0;
        for (int column = 0; column < 3; ++column) others += list->GetColumnWidth(column);
        return list->GetClientSize().GetWidth() - others;
    }

    void clearLog() {
        wxCommandEvent clear(wxEVT_BUTTON, w::_Shell::ID_CLEAR_LOG);
        shell->clearLogButton->GetEventHandler()->ProcessEvent(clear);
    }

    // The newest row lies wholly between the column headings and the bottom
    // of the client area, where GTK puts the horizontal scroll bar. Only its
    // height is checked: a wide row is wider than the list.
    void expectNewestRowWhole(const std::string& when) const {
        wxListCtrl* list = shell->logList;
        wxRect row;
        ASSERT_TRUE(list->GetItemRect(list->GetItemCount() - 1, row)) << when;
        const int headingsBottom = list->GetTargetWindow()->GetPosition().y;
        EXPECT_GE(row.GetTop(), headingsBottom) << when;
        EXPECT_LE(row.GetBottom(), list->GetClientRect().GetBottom()) << when << ": the newest row is cut";
    }
};

TEST_F(ShellLogTest, ABurstOfRowsIsPaintedOnceWithItsIconsAndTheNewestInView) {
    showShell();
    gui.log("Adapter 1: Write succeeded.", SEVERITY_NONE);
    yieldFor(300);  // the X server maps and exposes the window in its own time
    const int severities[] = {SEVERITY_NONE, SEVERITY_INFO, SEVERITY_WARNING, SEVERITY_ERROR};
    LogPaints painted(shell->logList);
    for (int k = 1; k <= 60; ++k) gui.log("row " + std::to_string(k) + "\r\nnext", severities[k % 4]);
    EXPECT_TRUE(painted.paints.empty()) << "the list painted while the rows came";
    yieldFor(100);
    EXPECT_FALSE(painted.paints.empty());
    EXPECT_EQ(painted.most(), 1) << "a window of the list painted the burst more than once";

    ASSERT_EQ(shell->logList->GetItemCount(), 61);
    for (long row = 0; row < 61; ++row) {
        EXPECT_EQ(cell(row, 0), std::to_string(row == 0 ? SEVERITY_NONE : severities[row % 4])) << row;
        EXPECT_EQ(cell(row, 1), std::to_string(row)) << row;
        EXPECT_EQ(cell(row, 2), ui::_::formatTimestamp(gui.transactionLog[row].time)) << row;
    }
    EXPECT_EQ(cell(0, 3), "Adapter 1: Write succeeded.");
    EXPECT_EQ(cell(60, 3), "row 60 \nnext");
    EXPECT_GE(shell->logList->GetTopItem() + shell->logList->GetCountPerPage(), 61) << "the newest row is out of view";
}

TEST_F(ShellLogTest, TheNewestRowIsWhollyInViewAfterEveryBurstAtAnyHeight) {
    showShell();
    const std::string wideRow(300, 'W');
    for (int height : {620, 650, 680, 710, 740, 770}) {
        for (bool wide : {false, true}) {
            const std::string name = std::to_string(height) + (wide ? " with a wide row" : " without a wide row");
            shell->SetSize(wxSize(900, height));
            // Each burst into a cleared log, laid out without its scroll bars:
            // the burst brings them back.
            for (const char* burst : {"the first burst", "the second burst"}) {
                clearLog();
                yieldFor(50);
                for (int k = 0; k < 300; ++k)
                    gui.log(wide && k == 10 ? wideRow : "Adapter 1: Write succeeded.", SEVERITY_NONE);
                yieldFor(50);
                expectNewestRowWhole(name + ", " + burst);
            }
            shell->logList->ScrollLines(shell->logList->GetItemCount());
            idle();
            expectNewestRowWhole(name + ", scrolled to the end");
        }
    }
}

TEST_F(ShellLogTest, TheSummaryColumnFitsTheWidestRowUntilTheLogIsCleared) {
    showShell();
    const std::string wide(200, 'W');
    const int wideText = shell->logList->GetTextExtent(wxString(wide)).GetWidth();
    struct Step {
        const char* name;
        std::string row;  // empty: Clear
        bool wide;        // the column holds the wide row; else it only stretches
    } steps[] = {
        {"a short row", "Adapter 1: Write succeeded.", false},
        {"a wide row after it", wide, true},
        {"a short row after the wide one", "Adapter 2: Verify failed.", true},
        {"cleared", "", false},
        {"a short row after the clear", "Adapter 1: Read succeeded.", false},
    };
    for (const Step& step : steps) {
        if (step.row.empty())
            clearLog();
        else
            gui.log(step.row, SEVERITY_NONE);
        idle();
        const int width = shell->logList->GetColumnWidth(3);
        if (step.wide)
            EXPECT_GT(width, wideText) << step.name;
        else
            EXPECT_EQ(width, stretchedWidth()) << step.name;
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
