// Menu items, tools, buttons and keys reach the frame's handlers.

#include <vector>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "tests/ui/frame/ShellFixture.h"
#include "tests/ui/support/FakeLauncher.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// Records the menu and button events that reach the frame, then lets them go
// on to the frame's own table.
struct CommandSpy {
    explicit CommandSpy(S* shell) : shell(shell) {
        shell->Bind(wxEVT_MENU, &CommandSpy::menu, this);
        shell->Bind(wxEVT_BUTTON, &CommandSpy::button, this);
    }
    ~CommandSpy() {
        shell->Unbind(wxEVT_MENU, &CommandSpy::menu, this);
        shell->Unbind(wxEVT_BUTTON, &CommandSpy::button, this);
    }
    void menu(wxCommandEvent& event) {
        menus.push_back(event.GetId());
        event.Skip();
    }
    void button(wxCommandEvent& event) {
        buttons.push_back(event.GetId());
        event.Skip();
    }
    S* shell;
    std::vector<int> menus;
    std::vector<int> buttons;
};

TEST_F(ShellTest, EveryCommandIdentifierHasAHandler) {
    const int menuIds[] = {
        S::ID_NEW,
        S::ID_LOAD_FILE,
        S::ID_SAVE_FILE,
        S::ID_QUIT,
        S::ID_ADD_ADAPTERS,
        S::ID_REMOVE_ALL_ADAPTERS,
        S::ID_CHOOSE_TARGET,
        S::ID_READ,
        S::ID_PROGRAM_VERIFY,
        S::ID_PROGRAM,
        S::ID_PROGRAM_NO_ERASE,
        S::ID_VERIFY,
        S::ID_ERASE,
        S::ID_ABORT,
        S::ID_MANUAL,
        S::ID_VELKIN_MANUAL,
        S::ID_TAMSEL_MANUAL,
        S::ID_ABOUT,
        S::ID_TOOL_TARGET,
        S::ID_TOOL_READ,
        S::ID_TOOL_PROGRAM_VERIFY,
        S::ID_TOOL_PROGRAM,
        S::ID_TOOL_PROGRAM_NO_ERASE,
        S::ID_TOOL_VERIFY,
        S::ID_TOOL_ERASE,
        S::ID_TOOL_ABORT,
        S::ID_LOGO,
        // the accelerators of the main panel
        S::ID_CLEAR_DATA,
        S::ID_FILL,
        S::ID_CLEAR_LOG,
        S::ID_SAVE_LOG,
    };
    // Most commands now ask or tell something (boxes, choosers, file and
    // count dialogs); this test only wants each event handled, so every
    // dialog is cancelled. Registered last, this hook is asked first.
    struct CancelEverything : wxModalDialogHook {
        CancelEverything() { Register(); }
        ~CancelEverything() override { Unregister(); }
        int Enter(wxDialog*) override { return wxID_CANCEL; }
        void Exit(wxDialog*) override {}
    } cancelEverything;
    FakeLauncher launcher;
    for (int id : menuIds) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(shell);
        EXPECT_TRUE(shell->GetEventHandler()->ProcessEvent(event)) << "menu " << id;
    }
    const int buttonIds[] = {
        S::ID_APPLY_BITRATE, S::ID_RESET_BITRATE, S::ID_ADD_ADAPTERS_BUTTON, S::ID_REMOVE_ALL_BUTTON,
        S::ID_SELECT_ALL,    S::ID_SELECT_NONE,   S::ID_ALL_POWER_ON,        S::ID_ALL_POWER_OFF,
        S::ID_CLEAR_DATA,    S::ID_FILL,          S::ID_LOAD_FILE_BUTTON,    S::ID_SAVE_FILE_BUTTON,
        S::ID_CLEAR_LOG,     S::ID_SAVE_LOG,
    };
    for (int id : buttonIds) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(shell->FindWindow(id));
        EXPECT_TRUE(shell->FindWindow(id)->GetEventHandler()->ProcessEvent(event)) << "button " << id;
    }
    const wxEventType comboEvents[] = {wxEVT_COMBOBOX, wxEVT_TEXT, wxEVT_TEXT_ENTER};
    for (wxEventType type : comboEvents) {
        wxCommandEvent event(type, S::ID_BITRATE);
        EXPECT_TRUE(shell->bitrateCombo->GetEventHandler()->ProcessEvent(event)) << "bit-rate box " << type;
    }
    for (wxEventType type : {wxEVT_TEXT, wxEVT_TEXT_ENTER}) {
        wxCommandEvent event(type, S::ID_SLAVE_ADDRESS);
        EXPECT_TRUE(shell->slaveAddressText->GetEventHandler()->ProcessEvent(event)) << "address " << type;
    }
}

TEST_F(ShellTest, KeysReachTheirCommands) {
    shell->changeCommandFlags(w::COMMAND_FLAG_LOG, true);  // New is enabled
    showShell();
    shell->padText->SetFocus();
    idle();
    ASSERT_EQ(wxWindow::FindFocus(), shell->padText);

    CommandSpy spy(shell);
    FakeLauncher launcher;
    modal.answer(wxID_NO);      // New
    modal.answer(wxID_CANCEL);  // the log's Save dialog
    wxUIActionSimulator keys;
    keys.Char('N', wxMOD_CONTROL);
    idle();
    keys.Char(WXK_F1);
    idle();
    // Alt+V acts while the focus is inside the main panel, as a click of
    // "Sa&ve..."; Alt+C does nothing while "&Clear" is disabled (no data).
    keys.Char('V', wxMOD_ALT);
    idle();
    keys.Char('C', wxMOD_ALT);
    idle();
    EXPECT_EQ(spy.menus, (std::vector<int>{S::ID_NEW, S::ID_MANUAL, S::ID_SAVE_LOG, S::ID_CLEAR_DATA}));
    EXPECT_EQ(spy.buttons, (std::vector<int>{S::ID_SAVE_LOG}));
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
