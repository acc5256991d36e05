// Which commands of the main frame are enabled: derived from commandState alone.

#include <wx/menu.h>

#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

using Flags = std::uint16_t;

// The bits that make the frame not idle: a running operation, or an edit of the bit rate or of the
// slave address that has not been applied yet.
constexpr Flags NOT_IDLE = COMMAND_FLAG_BUSY | COMMAND_FLAG_EDITING_BITRATE | COMMAND_FLAG_EDITING_ADDRESS;

// True only when every bit of all is set, so has(f, A | B) needs both flags; whenNew uses a bare
// AND instead because any one of its flags is enough.
bool has(Flags flags, Flags all) { return (flags & all) == all; }
bool idle(Flags flags) { return (flags & NOT_IDLE) == 0; }
bool notBusy(Flags flags) { return (flags & COMMAND_FLAG_BUSY) == 0; }

enum class Where { Menu, Tool, Window };

// One control's rule: its id, whether it is found through the menu bar, the toolbar or FindWindow,
// and the predicate over commandState that decides if it is enabled.
struct Rule {
    int id;
    Where where;
    bool (*enabled)(Flags flags);
};

bool whenIdle(Flags f) { return idle(f); }
// Idle, plus at least one of adapters, data, target or log, so New has something to clear.
bool whenNew(Flags f) {
    return idle(f) && (f & (COMMAND_FLAG_ADAPTERS | COMMAND_FLAG_DATA | COMMAND_FLAG_TARGET | COMMAND_FLAG_LOG));
}
bool whenAdapters(Flags f) { return idle(f) && has(f, COMMAND_FLAG_ADAPTERS); }
bool whenReady(Flags f) { return idle(f) && has(f, COMMAND_FLAG_ADAPTER_READY); }
bool whenAllLabel(Flags f) { return notBusy(f) && has(f, COMMAND_FLAG_ADAPTER_READY); }
bool whenTarget(Flags f) { return idle(f) && has(f, COMMAND_FLAG_ADAPTER_READY | COMMAND_FLAG_TARGET); }
bool whenProgram(Flags f) {
    return idle(f) && has(f, COMMAND_FLAG_ADAPTER_READY | COMMAND_FLAG_TARGET | COMMAND_FLAG_DATA);
}
bool whenNoErase(Flags f) { return whenProgram(f) && has(f, COMMAND_FLAG_ERASE_BEFORE_WRITE); }
bool whenNotBusy(Flags f) { return notBusy(f); }
bool whenData(Flags f) { return notBusy(f) && has(f, COMMAND_FLAG_DATA); }
bool whenBusy(Flags f) { return !notBusy(f); }
bool whenLog(Flags f) { return has(f, COMMAND_FLAG_LOG); }
// Not an idle test: the box stays enabled while its own bit rate is being edited, and only a
// pending slave-address edit or a running operation disables it.
bool whenBitrate(Flags f) {
    return has(f, COMMAND_FLAG_ADAPTER_READY | COMMAND_FLAG_TARGET) && notBusy(f) &&
           !(f & COMMAND_FLAG_EDITING_ADDRESS);
}
// Apply and Reset depend on this one flag alone, so they follow the edit even while busy.
bool whenEditingBitrate(Flags f) { return has(f, COMMAND_FLAG_EDITING_BITRATE); }
// The mirror of whenBitrate: a pending bit-rate edit disables the address box, so only one of the
// two is ever being edited.
bool whenSlaveAddress(Flags f) {
    return has(f, COMMAND_FLAG_SLAVE_ADDRESS | COMMAND_FLAG_ADAPTER_READY) && notBusy(f) &&
           !(f & COMMAND_FLAG_EDITING_BITRATE);
}

// The whole rule: nothing else enables or disables these controls.
const Rule rules[] = {
    {_Shell::ID_ADD_ADAPTERS_BUTTON, Where::Window, whenIdle},
    {_Shell::ID_ADD_ADAPTERS, Where::Menu, whenIdle},
    {_Shell::ID_TOOL_TARGET, Where::Tool, whenIdle},
    {_Shell::ID_CHOOSE_TARGET, Where::Menu, whenIdle},
    {_Shell::ID_NEW, Where::Menu, whenNew},
    {_Shell::ID_REMOVE_ALL_BUTTON, Where::Window, whenAdapters},
    {_Shell::ID_REMOVE_ALL_ADAPTERS, Where::Menu, whenAdapters},
    {_Shell::ID_ALL_POWER_ON, Where::Window, whenReady},
    {_Shell::ID_ALL_POWER_OFF, Where::Window, whenReady},
    {_Shell::ID_SELECT_ALL, Where::Window, whenReady},
    {_Shell::ID_SELECT_NONE, Where::Window, whenReady},
    {_Shell::ID_ALL_LABEL, Where::Window, whenAllLabel},
    {_Shell::ID_TOOL_READ, Where::Tool, whenTarget},
    {_Shell::ID_READ, Where::Menu, whenTarget},
    {_Shell::ID_TOOL_ERASE, Where::Tool, whenTarget},
    {_Shell::ID_ERASE, Where::Menu, whenTarget},
    {_Shell::ID_TOOL_PROGRAM, Where::Tool, whenProgram},
    {_Shell::ID_TOOL_PROGRAM_VERIFY, Where::Tool, whenProgram},
    {_Shell::ID_TOOL_VERIFY, Where::Tool, whenProgram},
    {_Shell::ID_PROGRAM, Where::Menu, whenProgram},
    {_Shell::ID_PROGRAM_VERIFY, Where::Menu, whenProgram},
    {_Shell::ID_VERIFY, Where::Menu, whenProgram},
    {_Shell::ID_TOOL_PROGRAM_NO_ERASE, Where::Tool, whenNoErase},
    {_Shell::ID_PROGRAM_NO_ERASE, Where::Menu, whenNoErase},
    {_Shell::ID_FILL, Where::Window, whenNotBusy},
    {_Shell::ID_LOAD_FILE_BUTTON, Where::Window, whenNotBusy},
    {_Shell::ID_LOAD_FILE, Where::Menu, whenNotBusy},
    {_Shell::ID_HEX_EDITOR, Where::Window, whenNotBusy},
    {_Shell::ID_CLEAR_DATA, Where::Window, whenData},
    {_Shell::ID_SAVE_FILE_BUTTON, Where::Window, whenData},
    {_Shell::ID_SAVE_FILE, Where::Menu, whenData},
    {_Shell::ID_TOOL_ABORT, Where::Tool, whenBusy},
    {_Shell::ID_ABORT, Where::Menu, whenBusy},
    {_Shell::ID_CLEAR_LOG, Where::Window, whenLog},
    {_Shell::ID_SAVE_LOG, Where::Window, whenLog},
    {_Shell::ID_BITRATE, Where::Window, whenBitrate},
    {_Shell::ID_BITRATE_LABEL, Where::Window, whenBitrate},
    {_Shell::ID_APPLY_BITRATE, Where::Window, whenEditingBitrate},
    {_Shell::ID_RESET_BITRATE, Where::Window, whenEditingBitrate},
    {_Shell::ID_SLAVE_ADDRESS, Where::Window, whenSlaveAddress},
    {_Shell::ID_SLAVE_ADDRESS_LABEL, Where::Window, whenSlaveAddress},
};

}  // namespace

// Changes bits only and leaves the controls as they were; changeCommandFlags also refreshes them.
// The cast is needed because ~mask is computed as an int.
void _Shell::setCommandFlags(std::uint16_t mask, bool on) {
    if (on)
        commandState |= mask;
    else
        commandState &= static_cast<std::uint16_t>(~mask);
}

void _Shell::changeCommandFlags(std::uint16_t mask, bool on) {
    setCommandFlags(mask, on);
    updateCommandStates();
}

// Applies every rule to the current commandState. GetMenuBar, toolBar and FindWindow(rule.id) are
// dereferenced without a check, so each id in the table must exist in its place.
void _Shell::updateCommandStates() {
    wxMenuBar* menuBar = GetMenuBar();
    for (const Rule& rule : rules) {
        const bool on = rule.enabled(commandState);
        switch (rule.where) {
        case Where::Menu: menuBar->Enable(rule.id, on); break;
        case Where::Tool: toolBar->EnableTool(rule.id, on); break;
        case Where::Window: FindWindow(rule.id)->Enable(on); break;
        }
    }
    // Adapter panels are not in the table: they are enabled only when no operation or edit is
    // pending.
    for (const AdapterPanelPtr& panel : adapterPanels) panel->Enable(idle(commandState));
    // Runs last, after the controls have been disabled, so focus never stays on a control that was
    // just switched off.
    keepFocusOnEnabledWindow();
}

void _Shell::keepFocusOnEnabledWindow() {
    wxWindow* focus = wxWindow::FindFocus();
    // With no focus, or focus on a disabled control, focus moves to the Add Adapters button, which
    // whenIdle enables whenever the frame is idle.
    if (!focus || !focus->IsEnabled()) addAdaptersButton->SetFocus();
}

// The busy flag is set before the progress timer starts, and operationFinished stops the timer
// before it clears the flag, so the timer only ever runs while the frame is busy.
void _Shell::operationStarted() {
    changeCommandFlags(COMMAND_FLAG_BUSY, true);
    progressTimer.Start(PROGRESS_POLL_MS, wxTIMER_CONTINUOUS);
}

void _Shell::operationFinished() {
    progressTimer.Stop();
    changeCommandFlags(COMMAND_FLAG_BUSY, false);
}

void _Shell::onHexDataChanged(wxCommandEvent&) {
    // settledSize: this runs while the user types, and must not drop a
    // half-typed byte.
    changeCommandFlags(COMMAND_FLAG_DATA, hexEditor->settledSize() != 0);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
