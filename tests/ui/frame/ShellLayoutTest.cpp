// The main frame as built: identifiers, named controls, initial state, sizing.

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "tests/ui/frame/ShellFixture.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// Counts the window's own identifier and then, depth first, those of all its descendants, so the
// frame's identifier is counted too.
void countWindowIds(wxWindow* window, std::map<int, int>& uses) {
    ++uses[window->GetId()];
    for (wxWindow* child : window->GetChildren()) countWindowIds(child, uses);
}

// How often each identifier names a window, a menu item or a tool.
std::map<int, int> identifierUses(S* shell) {
    // Windows, menu items and tools are tallied in one map, so an identifier shared by a menu item
    // and a window counts twice.
    std::map<int, int> uses;
    countWindowIds(shell, uses);
    for (std::size_t m = 0; m < shell->GetMenuBar()->GetMenuCount(); ++m) {
        for (wxMenuItem* item : shell->GetMenuBar()->GetMenu(m)->GetMenuItems()) {
            // Separators are skipped, since they all share one identifier and would otherwise
            // count as duplicates.
            if (!item->IsSeparator()) ++uses[item->GetId()];
        }
    }
    // The logo tool lives on its own tool bar, so both bars are walked.
    for (wxToolBar* bar : {shell->toolBar, shell->logoToolBar}) {
        for (std::size_t t = 0; t < bar->GetToolsCount(); ++t) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(t));
            if (!tool->IsSeparator()) ++uses[tool->GetId()];
        }
    }
    return uses;
}

// Each identifier in the frame's range must name exactly one window, menu item or tool, and the
// check runs both before and after the frame is shown.
TEST_F(ShellTest, EveryIdentifierNamesExactlyOneThingHiddenAndShown) {
    for (bool shown : {false, true}) {
        if (shown) showShell();
        EXPECT_EQ(shell->IsShown(), shown);
        const std::map<int, int> uses = identifierUses(shell);
        // The loop takes the identifiers to be one unbroken run from ID_SHELL to
        // ID_PROGRAM_NO_ERASE; an identifier with no use counts 0 and fails.
        for (int id = S::ID_SHELL; id <= S::ID_PROGRAM_NO_ERASE; ++id) {
            const auto found = uses.find(id);
            EXPECT_EQ(found == uses.end() ? 0 : found->second, 1) << "identifier " << id;
        }
        EXPECT_EQ(shell->GetId(), S::ID_SHELL);
    }
}

// Only the add, fill and load controls are enabled at start; each state left is what a flag word
// of zero gives.
TEST_F(ShellTest, NamedControlsCarryTheirLabelsAndStartState) {
    struct Control {
        int id;
        const char* label;
        bool enabled;
    } controls[] = {
        {S::ID_ADD_ADAPTERS_BUTTON, "Add Adapters...", true},
        {S::ID_REMOVE_ALL_BUTTON, "Remove All", false},
        {S::ID_ALL_LABEL, "All:", false},
        {S::ID_CLEAR_DATA, "&Clear", false},
        {S::ID_FILL, "F&ill...", true},
        {S::ID_LOAD_FILE_BUTTON, "Load File...", true},
        {S::ID_SAVE_FILE_BUTTON, "Save File...", false},
        {S::ID_CLEAR_LOG, "Cl&ear", false},
        {S::ID_SAVE_LOG, "Sa&ve...", false},
        {S::ID_BITRATE_LABEL, "Bit rate:", false},
        {S::ID_SLAVE_ADDRESS_LABEL, "I2C Slave Address:", false},
    };
    // FindWindow searches all of the frame's descendants; ASSERT stops at a missing control, since
    // the next lines would dereference it.
    for (const Control& control : controls) {
        wxWindow* window = shell->FindWindow(control.id);
        ASSERT_NE(window, nullptr) << control.id;
        // Labels are compared with their & mnemonic markers as stored.
        EXPECT_EQ(window->GetLabel(), control.label) << control.id;
        EXPECT_EQ(window->IsThisEnabled(), control.enabled) << control.label;
    }
    struct Tip {
        wxWindow* window;
        const char* tip;
    } tips[] = {
        {shell->selectAllButton, "Select All"},
        {shell->selectNoneButton, "Select None"},
        {shell->powerOnButton, "All Target Power On"},
        {shell->powerOffButton, "All Target Power Off"},
    };
    // The four icon buttons have no label, so they are found by their tooltips, and all four start
    // disabled.
    for (const Tip& tip : tips) {
        EXPECT_EQ(tip.window->GetToolTipText(), tip.tip);
        EXPECT_FALSE(tip.window->IsThisEnabled()) << tip.tip;
    }
    for (int heading : {S::ID_STATUS_HEADING, S::ID_DEVICE_CONTROL_HEADING, S::ID_DATA_HEADING, S::ID_LOG_HEADING,
                        S::ID_ADAPTERS_HEADING})
        EXPECT_EQ(shell->FindWindow(heading)->GetBackgroundColour(), wxColour(224, 224, 224));

    EXPECT_EQ(shell->GetTitle(), "Kestrane");
    EXPECT_EQ(shell->statusText->GetLabel(), "Ready.");
    EXPECT_EQ(shell->targetText->GetLabel(), "No Target Selected");
    EXPECT_EQ(shell->capacityText->GetLabel(), "N/A");
    // The gauge starts at 0 of 100.
    EXPECT_EQ(shell->progressGauge->range, 100);
    EXPECT_EQ(shell->progressGauge->value, 0);
    EXPECT_EQ(shell->padText->GetValue(), "FF");
    EXPECT_TRUE(shell->padText->IsThisEnabled());
    EXPECT_TRUE(shell->hexEditor->data.empty());
    EXPECT_FALSE(shell->adaptersWindow->IsThisEnabled());
    EXPECT_FALSE(shell->FindWindow(S::ID_ADAPTERS_PANEL)->IsShown());

    EXPECT_EQ(shell->bitrateCombo->GetValue(), "");
    // Nine rates are offered, from 1000 kHz first to 50000 kHz last; the field starts empty with
    // bitrateKHz at 0, and the address field with slaveAddress at -1.
    ASSERT_EQ(shell->bitrateCombo->GetCount(), 9u);
    EXPECT_EQ(shell->bitrateCombo->GetString(0), "1000 kHz");
    EXPECT_EQ(shell->bitrateCombo->GetString(8), "50000 kHz");
    EXPECT_EQ(shell->bitrateKHz, 0);
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "");
    EXPECT_EQ(shell->slaveAddress, -1);

    // Four log columns, the first with an empty heading, and no rows at start.
    ASSERT_EQ(shell->logList->GetColumnCount(), 4);
    const char* headings[] = {"", "Index", "Timestamp", "Summary"};
    for (int c = 0; c < 4; ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        shell->logList->GetColumn(c, column);
        EXPECT_EQ(column.GetText(), headings[c]);
    }
    EXPECT_EQ(shell->logList->GetItemCount(), 0);
    EXPECT_EQ(shell->logImages->GetImageCount(), 3);

    // Only the keep-alive timer runs from construction, every 100 ms; the progress timer starts
    // only when an operation does.
    EXPECT_FALSE(shell->progressTimer.IsRunning());
    EXPECT_TRUE(shell->keepAliveTimer.IsRunning());
    EXPECT_EQ(shell->keepAliveTimer.GetInterval(), 100);
    // The extension sets hold only lower-case names without dots.
    EXPECT_EQ(S::srecFileExtensions, (std::set<std::string>{"srec", "sre", "s19", "s2", "s3", "mot"}));
    EXPECT_EQ(S::hexFileExtensions, (std::set<std::string>{"hex"}));
}

// Each menu label carries its accelerator after a tab; the tool tips repeat it in parentheses.
TEST_F(ShellTest, MenusAndToolsCarryTheirLabelsTipsAndStartState) {
    struct Item {
        int id;
        const char* label;
        bool enabled;
    } items[] = {
        {S::ID_NEW, "&New\tCtrl+N", false},
        {S::ID_LOAD_FILE, "&Load File...\tCtrl+O", true},
        {S::ID_SAVE_FILE, "&Save File...\tCtrl+S", false},
        {S::ID_QUIT, "&Quit\tCtrl+Q", true},
        {S::ID_ADD_ADAPTERS, "&Add Adapters...\tCtrl+D", true},
        {S::ID_REMOVE_ALL_ADAPTERS, "&Remove All Adapters\tCtrl+K", false},
        {S::ID_CHOOSE_TARGET, "&Choose Target...\tCtrl+T", true},
        {S::ID_READ, "&Read Target\tCtrl+R", false},
        {S::ID_PROGRAM_VERIFY, "&Program + Verify\tCtrl+P", false},
        {S::ID_PROGRAM, "Pr&ogram\tCtrl+G", false},
        {S::ID_PROGRAM_NO_ERASE, "Progra&m (No Erase)\tCtrl+M", false},
        {S::ID_VERIFY, "&Verify\tCtrl+Y", false},
        {S::ID_ERASE, "&Erase...\tCtrl+E", false},
        {S::ID_ABORT, "&Abort\tCtrl+Z", false},
        {S::ID_MANUAL, "&Manual\tF1", true},
        {S::ID_VELKIN_MANUAL, "&Velkin\tF2", true},
        {S::ID_TAMSEL_MANUAL, "&Tamsel\tF3", true},
        {S::ID_ABOUT, "A&bout", true},
    };
    wxMenuBar* menuBar = shell->GetMenuBar();
    // There are four menus, and only the first and last labels are checked.
    ASSERT_EQ(menuBar->GetMenuCount(), 4u);
    EXPECT_EQ(menuBar->GetMenuLabel(0), "&File");
    EXPECT_EQ(menuBar->GetMenuLabel(3), "&Help");
    for (const Item& item : items) {
        EXPECT_EQ(menuBar->GetLabel(item.id), item.label);
        EXPECT_EQ(menuBar->IsEnabled(item.id), item.enabled) << item.label;
    }

    struct Tool {
        int id;
        const char* tip;
        bool enabled;
    } tools[] = {
        {S::ID_TOOL_TARGET, "Choose Target...  (Ctrl+T)", true},
        {S::ID_TOOL_READ, "Read Target  (Ctrl+R)", false},
        {S::ID_TOOL_PROGRAM_VERIFY, "Program + Verify  (Ctrl+P)", false},
        {S::ID_TOOL_PROGRAM, "Program  (Ctrl+G)", false},
        {S::ID_TOOL_PROGRAM_NO_ERASE, "Program (No Erase)  (Ctrl+M)", false},
        {S::ID_TOOL_VERIFY, "Verify  (Ctrl+Y)", false},
        {S::ID_TOOL_ERASE, "Erase...  (Ctrl+E)", false},
        {S::ID_TOOL_ABORT, "Abort  (Ctrl+Z)", false},
    };
    for (const Tool& tool : tools) {
        EXPECT_EQ(shell->toolBar->GetToolShortHelp(tool.id), tool.tip);
        EXPECT_EQ(shell->toolBar->GetToolEnabled(tool.id), tool.enabled) << tool.tip;
    }
    EXPECT_EQ(shell->toolBar->GetToolsCount(), 11u);  // eight tools, three separators
    // The logo bar holds exactly one tool, ID_LOGO.
    EXPECT_EQ(shell->logoToolBar->GetToolsCount(), 1u);
}

// A lookup matches the whole name, with its case and its .xpm extension; an empty, upper-case,
// extensionless or unknown name yields an invalid bitmap.
TEST_F(ShellTest, PicturesAreFoundByExactNameOnly) {
    EXPECT_TRUE(S::getBitmapResource("tool_read_on.xpm").IsOk());
    EXPECT_EQ(S::getBitmapResource("orvanta.xpm").GetSize(), wxSize(146, 32));
    EXPECT_EQ(S::getBitmapResource("rate_enter_off.xpm").GetSize(), wxSize(12, 12));
    for (const char* name : {"", "TOOL_READ_ON.XPM", "tool_read_on", "removeButton", "nothing.xpm"})
        EXPECT_FALSE(S::getBitmapResource(name).IsOk()) << name;
}

TEST_F(ShellTest, OpensAtItsSizeWithRoomForOneAdapterPanel) {
    showShell();
    // GTK's controls and fonts are wider than 900 pixels allow: the frame
    // opens as wide as its minimum and a whole row of the data pane need.
    EXPECT_GE(shell->GetSize().GetWidth(), std::max(900, shell->GetMinSize().GetWidth()));
    // The height is exact, while the width may exceed 900 on toolkits with wider controls.
    EXPECT_EQ(shell->GetSize().GetHeight(), 650);
    // The data window must be at least one row wide, so a whole row fits without a horizontal bar.
    EXPECT_GE(shell->hexEditor->dataWindow->GetClientSize().GetWidth(), shell->hexEditor->rowWidth);
    // The sash starts at 60% of the splitter's height, truncated: a height of 501 gives 300.
    EXPECT_EQ(shell->splitter->GetSashPosition(), static_cast<int>(0.6 * shell->splitter->GetSize().GetHeight()));

    // A throwaway panel is measured for its best size and destroyed, so the adapter area's minimum
    // can be checked against it.
    auto* sample = new w::_AdapterPanel(shell->adaptersWindow, 0, "", "", nullptr);
    const wxSize best = sample->GetBestSize();
    sample->Destroy();
    const wxSize minimum = shell->adaptersWindow->GetMinSize();
    // The minimum width leaves room for a vertical scroll bar plus 5 pixels, and the height for 2
    // more pixels.
    EXPECT_GE(minimum.GetWidth(), best.GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + 5);
    EXPECT_GE(minimum.GetHeight(), best.GetHeight() + 2);
    EXPECT_GE(shell->adaptersWindow->GetSize().GetWidth(), minimum.GetWidth());
}

TEST_F(ShellTest, TheDataPaneShowsWholeRowsBesideItsScrollBarForDataOfAnySize) {
    showShell();
    // The offsets have 5 digits below 1 MiB, 6 from 1 MiB, 7 from 16 MiB up
    // to the 100 MiB limit. The frame is sized once, for the widest.
    const wxSize opened = shell->GetSize();
    const wxScrolledWindow* area = shell->hexEditor->dataWindow;
    const std::size_t MiB = std::size_t(1) << 20;
    int sixDigitRow = 0;
    for (std::size_t size : {4096 * std::size_t(1), MiB, 2 * MiB, 16 * MiB, 32 * MiB, 100 * MiB}) {
        SCOPED_TRACE(size);
        // size bytes of 'A' are shown as if read from a target, which sets the editor's offset
        // digits for that size.
        shell->readBuffer.assign(size, 'A');
        shell->showReadData();
        yieldFor(50);
        // Loading more data never resizes the frame; the frame keeps the size it opened at.
        EXPECT_EQ(shell->GetSize(), opened);
        EXPECT_TRUE(area->HasScrollbar(wxVERTICAL));
        EXPECT_GE(area->GetClientSize().GetWidth(), shell->hexEditor->rowWidth);
        EXPECT_FALSE(area->HasScrollbar(wxHORIZONTAL));
        // Taken at 2 MiB, where the offsets have six digits.
        if (size == 2 * MiB) sixDigitRow = shell->hexEditor->rowWidth;
    }
    // It grows by what the widest row needs, not a digit more.
    ASSERT_EQ(shell->hexEditor->offsetDigits, 7);
    // The slack beyond one row is less than the width one more digit adds, from six to seven
    // digits.
    EXPECT_LT(area->GetClientSize().GetWidth() - shell->hexEditor->rowWidth,
              shell->hexEditor->rowWidth - sixDigitRow);
    // The 100 MiB buffer is freed before the frame is destroyed.
    shell->readBuffer.clear();
}

TEST_F(ShellTest, ShrinkingKeepsTheLogPaneAndGrowingLeavesTheSash) {
    showShell();
    const int logMinimum = shell->logPanel->GetMinSize().GetHeight();
    // Shrinking to just 20 pixels above the frame's minimum height must still leave the log pane
    // at least its minimum height.
    shell->SetSize(wxSize(900, shell->GetMinSize().GetHeight() + 20));
    yieldFor(50);
    EXPECT_GE(shell->logPanel->GetSize().GetHeight(), logMinimum);
    const int sash = shell->splitter->GetSashPosition();
    shell->SetSize(wxSize(900, 800));
    yieldFor(50);
    // Growing the frame again leaves the sash where shrinking put it.
    EXPECT_EQ(shell->splitter->GetSashPosition(), sash);
}

TEST_F(ShellTest, TextFieldsRefuseCharactersBeyondTheirLength) {
    showShell();
    // GTK refuses a whole insertion that does not fit.
    shell->padText->SetValue(std::string(48, 'A'));
    shell->padText->WriteText("B");
    EXPECT_EQ(shell->padText->GetValue(), std::string(48, 'A'));
    // "0x50" fills the address field, so a following "5" is refused.
    shell->slaveAddressText->WriteText("0x50");
    shell->slaveAddressText->WriteText("5");
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x50");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
