// Which commands the frame enables for a word of command flags.

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "tests/ui/frame/ShellFixture.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// Tells enabled() where to read a control's state: the menu bar, the main tool bar, or a child
// window.
enum class Kind { Menu, Tool, Window };

// Pairs a command identifier with the kind of control that carries it.
struct Control {
    int id;
    Kind kind;
};

// Every control whose state the flags decide.
const Control controls[] = {
    {S::ID_ADD_ADAPTERS_BUTTON, Kind::Window},
    {S::ID_ADD_ADAPTERS, Kind::Menu},
    {S::ID_TOOL_TARGET, Kind::Tool},
    {S::ID_CHOOSE_TARGET, Kind::Menu},
    {S::ID_NEW, Kind::Menu},
    {S::ID_REMOVE_ALL_BUTTON, Kind::Window},
    {S::ID_REMOVE_ALL_ADAPTERS, Kind::Menu},
    {S::ID_ALL_POWER_ON, Kind::Window},
    {S::ID_ALL_POWER_OFF, Kind::Window},
    {S::ID_SELECT_ALL, Kind::Window},
    {S::ID_SELECT_NONE, Kind::Window},
    {S::ID_ALL_LABEL, Kind::Window},
    {S::ID_TOOL_READ, Kind::Tool},
    {S::ID_READ, Kind::Menu},
    {S::ID_TOOL_ERASE, Kind::Tool},
    {S::ID_ERASE, Kind::Menu},
    {S::ID_TOOL_PROGRAM, Kind::Tool},
    {S::ID_TOOL_PROGRAM_VERIFY, Kind::Tool},
    {S::ID_TOOL_VERIFY, Kind::Tool},
    {S::ID_PROGRAM, Kind::Menu},
    {S::ID_PROGRAM_VERIFY, Kind::Menu},
    {S::ID_VERIFY, Kind::Menu},
    {S::ID_TOOL_PROGRAM_NO_ERASE, Kind::Tool},
    {S::ID_PROGRAM_NO_ERASE, Kind::Menu},
    {S::ID_FILL, Kind::Window},
    {S::ID_LOAD_FILE_BUTTON, Kind::Window},
    {S::ID_LOAD_FILE, Kind::Menu},
    {S::ID_HEX_EDITOR, Kind::Window},
    {S::ID_CLEAR_DATA, Kind::Window},
    {S::ID_SAVE_FILE_BUTTON, Kind::Window},
    {S::ID_SAVE_FILE, Kind::Menu},
    {S::ID_TOOL_ABORT, Kind::Tool},
    {S::ID_ABORT, Kind::Menu},
    {S::ID_CLEAR_LOG, Kind::Window},
    {S::ID_SAVE_LOG, Kind::Window},
    {S::ID_BITRATE, Kind::Window},
    {S::ID_BITRATE_LABEL, Kind::Window},
    {S::ID_APPLY_BITRATE, Kind::Window},
    {S::ID_RESET_BITRATE, Kind::Window},
    {S::ID_SLAVE_ADDRESS, Kind::Window},
    {S::ID_SLAVE_ADDRESS_LABEL, Kind::Window},
};

// Controls that never follow the flags.
const Control untouched[] = {
    {S::ID_QUIT, Kind::Menu},          {S::ID_MANUAL, Kind::Menu}, {S::ID_VELKIN_MANUAL, Kind::Menu},
    {S::ID_TAMSEL_MANUAL, Kind::Menu}, {S::ID_ABOUT, Kind::Menu},  {S::ID_PAD_PATTERN, Kind::Window},
    {S::ID_LOG_LIST, Kind::Window},
};

// Reads one control's state by its kind; for windows, IsThisEnabled gives the control's own flag
// even when a disabled parent greys it out.
bool enabled(S* shell, const Control& control) {
    switch (control.kind) {
    case Kind::Menu: return shell->GetMenuBar()->IsEnabled(control.id);
    case Kind::Tool: return shell->toolBar->GetToolEnabled(control.id);
    case Kind::Window: return shell->FindWindow(control.id)->IsThisEnabled();
    }
    // Reached only for a Kind outside the three cases above.
    return false;
}

// Short names for the flag bits, so each case can write its word as a plain OR of them.
constexpr std::uint16_t BUSY = w::COMMAND_FLAG_BUSY;
constexpr std::uint16_t ADAPTERS = w::COMMAND_FLAG_ADAPTERS;
constexpr std::uint16_t READY = w::COMMAND_FLAG_ADAPTER_READY;
constexpr std::uint16_t DATA = w::COMMAND_FLAG_DATA;
constexpr std::uint16_t TARGET = w::COMMAND_FLAG_TARGET;
constexpr std::uint16_t ADDRESS = w::COMMAND_FLAG_SLAVE_ADDRESS;
constexpr std::uint16_t ERASE_FIRST = w::COMMAND_FLAG_ERASE_BEFORE_WRITE;
constexpr std::uint16_t LOG = w::COMMAND_FLAG_LOG;
constexpr std::uint16_t EDIT_RATE = w::COMMAND_FLAG_EDITING_BITRATE;
constexpr std::uint16_t EDIT_ADDRESS = w::COMMAND_FLAG_EDITING_ADDRESS;

// What is always there while idle and not editing.
const std::set<int> idleBase = {S::ID_ADD_ADAPTERS_BUTTON, S::ID_ADD_ADAPTERS, S::ID_TOOL_TARGET,
                                S::ID_CHOOSE_TARGET,       S::ID_FILL,         S::ID_LOAD_FILE_BUTTON,
                                S::ID_LOAD_FILE,           S::ID_HEX_EDITOR};
// Added once adapters are present and ready; the "ready, no part" case gets these without any
// target.
const std::set<int> readyExtras = {S::ID_NEW,          S::ID_REMOVE_ALL_BUTTON, S::ID_REMOVE_ALL_ADAPTERS,
                                   S::ID_ALL_POWER_ON, S::ID_ALL_POWER_OFF,     S::ID_SELECT_ALL,
                                   S::ID_SELECT_NONE,  S::ID_ALL_LABEL};
// Added only when a target is chosen and the adapters are ready; "address but nothing ready" sets
// TARGET without READY and gets none of them.
const std::set<int> targetExtras = {S::ID_TOOL_READ, S::ID_READ,    S::ID_TOOL_ERASE,
                                    S::ID_ERASE,     S::ID_BITRATE, S::ID_BITRATE_LABEL};
// Added only when TARGET and DATA are both set on ready adapters.
const std::set<int> programExtras = {S::ID_TOOL_PROGRAM, S::ID_TOOL_PROGRAM_VERIFY, S::ID_TOOL_VERIFY,
                                     S::ID_PROGRAM,      S::ID_PROGRAM_VERIFY,      S::ID_VERIFY};
// Added whenever data is present on ready adapters, with or without a target.
const std::set<int> dataExtras = {S::ID_CLEAR_DATA, S::ID_SAVE_FILE_BUTTON, S::ID_SAVE_FILE};

// Unites the parts into one set; an identifier found in several parts counts once.
std::set<int> join(std::initializer_list<std::set<int>> parts) {
    std::set<int> all;
    for (const std::set<int>& part : parts) all.insert(part.begin(), part.end());
    return all;
}

// For each flag word, every listed control must be enabled exactly when it is in the case's set,
// and every untouched control must stay enabled.
TEST_F(ShellTest, EachFlagWordEnablesExactlyItsCommands) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::set<int> enabled;
    } cases[] = {
        {"created", 0, idleBase},
        {"log only", LOG, join({idleBase, {S::ID_NEW, S::ID_CLEAR_LOG, S::ID_SAVE_LOG}})},
        {"adapters not ready", ADAPTERS,
         join({idleBase, {S::ID_NEW, S::ID_REMOVE_ALL_BUTTON, S::ID_REMOVE_ALL_ADAPTERS}})},
        {"ready, no part", ADAPTERS | READY | DATA, join({idleBase, readyExtras, dataExtras})},
        {"ready, part, no data", ADAPTERS | READY | TARGET, join({idleBase, readyExtras, targetExtras})},
        {"ready, part, data", ADAPTERS | READY | TARGET | DATA,
         join({idleBase, readyExtras, targetExtras, programExtras, dataExtras})},
        {"erase before write", ADAPTERS | READY | TARGET | DATA | ERASE_FIRST,
         join({idleBase,
               readyExtras,
               targetExtras,
               programExtras,
               dataExtras,
               {S::ID_TOOL_PROGRAM_NO_ERASE, S::ID_PROGRAM_NO_ERASE}})},
        {"part with an address", ADAPTERS | READY | TARGET | ADDRESS,
         join({idleBase, readyExtras, targetExtras, {S::ID_SLAVE_ADDRESS, S::ID_SLAVE_ADDRESS_LABEL}})},
        {"address but nothing ready", ADAPTERS | TARGET | ADDRESS,
         join({idleBase, {S::ID_NEW, S::ID_REMOVE_ALL_BUTTON, S::ID_REMOVE_ALL_ADAPTERS}})},
        {"busy",
         BUSY | ADAPTERS | READY | TARGET | DATA | ERASE_FIRST | ADDRESS | LOG,
         {S::ID_TOOL_ABORT, S::ID_ABORT, S::ID_CLEAR_LOG, S::ID_SAVE_LOG}},
        {"editing the bit rate",
         EDIT_RATE | ADAPTERS | READY | TARGET | DATA | ADDRESS | LOG,
         {S::ID_APPLY_BITRATE, S::ID_RESET_BITRATE, S::ID_BITRATE, S::ID_BITRATE_LABEL, S::ID_FILL,
          S::ID_LOAD_FILE_BUTTON, S::ID_LOAD_FILE, S::ID_HEX_EDITOR, S::ID_CLEAR_DATA, S::ID_SAVE_FILE_BUTTON,
          S::ID_SAVE_FILE, S::ID_CLEAR_LOG, S::ID_SAVE_LOG, S::ID_ALL_LABEL}},
        {"editing the address",
         EDIT_ADDRESS | ADAPTERS | READY | TARGET | ADDRESS,
         {S::ID_SLAVE_ADDRESS, S::ID_SLAVE_ADDRESS_LABEL, S::ID_FILL, S::ID_LOAD_FILE_BUTTON, S::ID_LOAD_FILE,
          S::ID_HEX_EDITOR, S::ID_ALL_LABEL}},
    };
    // The panel gives a per-adapter remove button whose state is checked for each case as well.
    w::_AdapterPanel* panel = addPanel(0);
    for (const Case& c : cases) {
        shell->commandState = 0xFFFF;  // setCommandFlags replaces every bit below
        // Each case starts from a word of zero, so no flag from the previous case carries over.
        shell->setCommandFlags(0xFFFF, false);
        // Only the case's own bits are set, so the case's word alone decides what is enabled.
        shell->changeCommandFlags(c.flags, true);
        // Membership gives the expected state: in "log only", ID_CLEAR_LOG is in the set and must
        // be enabled, while ID_SAVE_FILE is not and must be disabled.
        for (const Control& control : controls)
            EXPECT_EQ(enabled(shell, control), c.enabled.count(control.id) == 1)
                << c.name << ": identifier " << control.id;
        for (const Control& control : untouched)
            EXPECT_TRUE(enabled(shell, control)) << c.name << ": identifier " << control.id;
        // The panel's remove button follows only these three bits: "busy" expects it disabled,
        // while "erase before write" has none of them and expects it enabled.
        const bool idle = (c.flags & (BUSY | EDIT_RATE | EDIT_ADDRESS)) == 0;
        EXPECT_EQ(panel->removeButton->IsThisEnabled(), idle) << c.name;
    }
}

// Disabling the focused control moves the focus to the Add Adapters button, while a control that
// stays enabled keeps it.
TEST_F(ShellTest, FocusLeavesADisabledControlForAddAdapters) {
    showShell();
    // ADAPTERS alone enables Remove All, as in the "adapters not ready" case, so it can take the
    // focus.
    shell->changeCommandFlags(ADAPTERS, true);
    shell->removeAllButton->SetFocus();
    idle();
    // ASSERT stops the test here, since the later checks mean nothing if the focus never arrived.
    ASSERT_EQ(wxWindow::FindFocus(), shell->removeAllButton);
    shell->changeCommandFlags(ADAPTERS, false);
    idle();
    EXPECT_EQ(wxWindow::FindFocus(), shell->addAdaptersButton);

    // A control that stays enabled keeps the focus.
    shell->fillButton->SetFocus();
    idle();
    // LOG leaves the Fill button alone, since it is in idleBase for every idle word.
    shell->changeCommandFlags(LOG, true);
    idle();
    EXPECT_EQ(wxWindow::FindFocus(), shell->fillButton);
}

TEST_F(ShellTest, BusyStartsAndStopsTheProgressTimer) {
    // An operation on adapter 0 that reports nothing yet: every poll waits.
    gui.prepareProgressTracking({0});
    shell->operationStarted();
    EXPECT_TRUE(shell->commandState & BUSY);
    EXPECT_TRUE(shell->progressTimer.IsRunning());
    // The timer repeats at PROGRESS_POLL_MS rather than firing once, so polls continue until the
    // operation ends.
    EXPECT_EQ(shell->progressTimer.GetInterval(), w::PROGRESS_POLL_MS);
    EXPECT_FALSE(shell->progressTimer.IsOneShot());
    EXPECT_TRUE(shell->GetMenuBar()->IsEnabled(S::ID_ABORT));

    yieldFor(450);
    // The count is checked against a range, not one value, since timer firings in a running loop
    // vary.
    EXPECT_GE(gui.polls, 3);
    EXPECT_LE(gui.polls, 5);

    shell->operationFinished();
    EXPECT_FALSE(shell->commandState & BUSY);
    EXPECT_FALSE(shell->progressTimer.IsRunning());
    EXPECT_FALSE(shell->GetMenuBar()->IsEnabled(S::ID_ABORT));
    // The count is taken just after the stop, so any poll during the next wait would show the
    // timer still running.
    const int polls = gui.polls;
    yieldFor(250);
    EXPECT_EQ(gui.polls, polls);
}

TEST_F(ShellTest, OnlyTheProgressTimerPolls) {
    // The keep-alive timer runs all along and never polls.
    yieldFor(250);
    EXPECT_EQ(gui.polls, 0);
    // Both events come from timers, and only the one that carries progressTimer may cause a poll.
    wxTimerEvent other(shell->keepAliveTimer);
    shell->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(gui.polls, 0);
    wxTimerEvent progress(shell->progressTimer);
    shell->GetEventHandler()->ProcessEvent(progress);
    EXPECT_EQ(gui.polls, 1);
}

TEST_F(ShellTest, TheDataFlagFollowsTheEditorsBytes) {
    wxHexEditCtrl* editor = shell->hexEditor;
    editor->discardPendingNibble();
    // Two bytes are enough to set DATA and enable Clear.
    editor->data = "\x01\x02";
    editor->notifyDataChanged();
    EXPECT_TRUE(shell->commandState & DATA);
    EXPECT_TRUE(shell->clearDataButton->IsThisEnabled());

    editor->discardPendingNibble();
    editor->data.clear();
    // The selection is cleared with the bytes, before the frame is told of the change.
    editor->selecting = false;
    editor->notifyDataChanged();
    EXPECT_FALSE(shell->commandState & DATA);
    EXPECT_FALSE(shell->clearDataButton->IsThisEnabled());
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
