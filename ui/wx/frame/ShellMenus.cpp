// The main frame's command surface: menu bar, tool bars, accelerators, the
// static event table and the connections made at creation.

#include <wx/accel.h>
#include <wx/menu.h>

#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// The maker's web address, label and tool tip of the logo tool.
const char* const makerAddress = "www.orvanta.example";

// One row of a menu table. The label carries an & mnemonic and, after a tab, a shortcut, and it
// goes through wxGetTranslation. When disabled is set, the item is appended and then greyed out.
struct MenuItem {
    int id;  // wxID_SEPARATOR: a separator
    const char* label;
    bool disabled;
};

// A menu title and its items, in the order they are appended.
struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// One row of the tool table. on and off name bitmap resources: on is the tool's normal bitmap and
// off its disabled bitmap. tip is the tool tip, and id wxID_SEPARATOR adds a separator instead.
struct Tool {
    int id;  // wxID_SEPARATOR: a separator
    const char* label;
    const char* tip;
    const char* on;
    const char* off;
    bool disabled;
};

}  // namespace

// Menus appear on the bar in array order, and items in each menu in table order.
void _Shell::createMenuBar() {
    const Menu menus[] = {
        {"&File",
         {{ID_NEW, "&New\tCtrl+N", false},
          {wxID_SEPARATOR, nullptr, false},
          {ID_LOAD_FILE, "&Load File...\tCtrl+O", false},
          {ID_SAVE_FILE, "&Save File...\tCtrl+S", false},
          {wxID_SEPARATOR, nullptr, false},
          {ID_QUIT, "&Quit\tCtrl+Q", false}}},
        {"&Adapters",
         {{ID_ADD_ADAPTERS, "&Add Adapters...\tCtrl+D", false},
          {ID_REMOVE_ALL_ADAPTERS, "&Remove All Adapters\tCtrl+K", true}}},
        {"&Operations",
         {{ID_CHOOSE_TARGET, "&Choose Target...\tCtrl+T", false},
          {wxID_SEPARATOR, nullptr, false},
          {ID_READ, "&Read Target\tCtrl+R", true},
          {ID_PROGRAM_VERIFY, "&Program + Verify\tCtrl+P", true},
          {ID_PROGRAM, "Pr&ogram\tCtrl+G", true},
          {ID_PROGRAM_NO_ERASE, "Progra&m (No Erase)\tCtrl+M", true},
          {ID_VERIFY, "&Verify\tCtrl+Y", true},
          {ID_ERASE, "&Erase...\tCtrl+E", true},
          {wxID_SEPARATOR, nullptr, false},
          {ID_ABORT, "&Abort\tCtrl+Z", true}}},
        {"&Help",
         {{ID_MANUAL, "&Manual\tF1", false},
          {ID_VELKIN_MANUAL, "&Velkin\tF2", false},
          {ID_TAMSEL_MANUAL, "&Tamsel\tF3", false},
          {wxID_SEPARATOR, nullptr, false},
          {ID_ABOUT, "A&bout", false}}},
    };
    // SetMenuBar below hands the bar, and with it every menu appended to it, to the frame.
    auto* menuBar = new wxMenuBar;
    for (const Menu& menu : menus) {
        auto* items = new wxMenu;
        for (const MenuItem& item : menu.items) {
            if (item.id == wxID_SEPARATOR) {
                items->AppendSeparator();
                continue;
            }
            // wxWidgets reads the text after the tab, such as "Ctrl+N", as the item's accelerator.
            // These shortcuts therefore work with no separate accelerator table, and each one
            // arrives as an EVT_MENU with the item's id. The help string is empty.
            items->Append(item.id, wxGetTranslation(item.label), wxEmptyString, wxITEM_NORMAL);
            if (item.disabled) items->Enable(item.id, false);
        }
        // The title is translated like the labels, so "&File" keeps its mnemonic after
        // translation.
        menuBar->Append(items, wxGetTranslation(menu.title));
    }
    SetMenuBar(menuBar);
}

// Two tool bars are built into toolRow. The operations bar takes proportion 1 and stretches, and
// the logo bar takes 0 and keeps its own width at the right.
void _Shell::createToolBars(wxSizer* toolRow) {
    const Tool tools[] = {
        {ID_TOOL_TARGET, "Target...", "Choose Target...  (Ctrl+T)", "tool_select_on.xpm", "tool_select_off.xpm", false},
        {wxID_SEPARATOR, nullptr, nullptr, nullptr, nullptr, false},
        {ID_TOOL_READ, "Read", "Read Target  (Ctrl+R)", "tool_read_on.xpm", "tool_read_off.xpm", true},
        {ID_TOOL_PROGRAM_VERIFY, "Prog/Verify", "Program + Verify  (Ctrl+P)", "tool_progverify_on.xpm",
         "tool_progverify_off.xpm", true},
        {ID_TOOL_PROGRAM, "Program", "Program  (Ctrl+G)", "tool_program_on.xpm", "tool_program_off.xpm", true},
        {ID_TOOL_PROGRAM_NO_ERASE, "Prog/No Erase", "Program (No Erase)  (Ctrl+M)", "tool_prognoerase_on.xpm",
         "tool_prognoerase_off.xpm", true},
        {ID_TOOL_VERIFY, "Verify", "Verify  (Ctrl+Y)", "tool_verify_on.xpm", "tool_verify_off.xpm", true},
        {ID_TOOL_ERASE, "Erase...", "Erase...  (Ctrl+E)", "tool_erase_on.xpm", "tool_erase_off.xpm", true},
        {wxID_SEPARATOR, nullptr, nullptr, nullptr, nullptr, false},
        {ID_TOOL_ABORT, "Abort", "Abort  (Ctrl+Z)", "tool_abort_on.xpm", "tool_abort_off.xpm", true},
        {wxID_SEPARATOR, nullptr, nullptr, nullptr, nullptr, false},
    };
    // The same flat, horizontal, divider-less style is used for both bars.
    const long style = wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER;
    toolBar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    toolBar->SetMargins(5, 5);
    // The bitmap size is set before any tool is added, so that each tool is laid out for 32×32
    // images.
    toolBar->SetToolBitmapSize(wxSize(32, 32));
    for (const Tool& tool : tools) {
        if (tool.id == wxID_SEPARATOR) {
            toolBar->AddSeparator();
            continue;
        }
        // The on resource becomes the normal image and the off resource the image shown while the
        // tool is disabled. Label and tip are translated.
        toolBar->AddTool(tool.id, wxGetTranslation(tool.label), getBitmapResource(tool.on), getBitmapResource(tool.off),
                         wxITEM_NORMAL, wxGetTranslation(tool.tip), wxEmptyString);
        if (tool.disabled) toolBar->EnableTool(tool.id, false);
    }
    // The tools appear only after Realize. It must run after the last AddTool.
    toolBar->Realize();
    toolRow->Add(toolBar, 1, wxEXPAND);

    logoToolBar = new wxToolBar(this, ID_LOGO_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    // The logo tool is 146×32 instead of the 32×32 used for the operations tools.
    logoToolBar->SetToolBitmapSize(wxSize(146, 32));
    const wxBitmap logo = getBitmapResource("orvanta.xpm");
    // The maker's address is both the logo tool's label and its tip. The same bitmap serves the
    // enabled and disabled states.
    logoToolBar->AddTool(ID_LOGO, wxGetTranslation(makerAddress), logo, logo, wxITEM_NORMAL,
                         wxGetTranslation(makerAddress), wxEmptyString);
    logoToolBar->Realize();
    toolRow->Add(logoToolBar, 0, wxEXPAND);
}

// The table is attached to the main panel. FindWindow(ID_MAIN_PANEL) must find it, so this runs
// only after that panel exists. Alt+C, Alt+I, Alt+E and Alt+V map to Clear Data, Fill, Clear Log
// and Save Log.
void _Shell::attachAccelerators() {
    // On GTK these arrive as menu events with the button's identifier (the
    // event table has a menu entry beside each button entry).
    wxAcceleratorEntry entries[] = {
        {wxACCEL_ALT, 'C', ID_CLEAR_DATA},
        {wxACCEL_ALT, 'I', ID_FILL},
        {wxACCEL_ALT, 'E', ID_CLEAR_LOG},
        {wxACCEL_ALT, 'V', ID_SAVE_LOG},
    };
    // The count comes from the array itself (4 here), so adding an entry needs no other change.
    wxAcceleratorTable table(static_cast<int>(std::size(entries)), entries);
    FindWindow(ID_MAIN_PANEL)->SetAcceleratorTable(table);
}

void _Shell::onButtonAccelerator(wxCommandEvent& event) {
    // A click on the button: nothing while the button is disabled (GTK sends
    // the accelerator whatever the button's state).
    wxWindow* button = FindWindow(event.GetId());
    // An identifier with no window, or a disabled button, is ignored.
    if (!button || !button->IsEnabled()) return;
    // A button event is built with the same identifier and the button as its source. It is
    // processed by the button's own handler and propagates to the frame's EVT_BUTTON entry, as a
    // real click would.
    wxCommandEvent click(wxEVT_BUTTON, event.GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// These bindings are made at run time, next to the static table. They are for events raised on
// child controls: the bitrate box's keys, the address field's keys and focus loss, the splitter's
// size, the hex editor's changes and the bitrate buttons' hover, focus and paint.
void _Shell::connectEvents() {
    bitrateCombo->Bind(wxEVT_CHAR, &_Shell::onBitrateKey, this);
    slaveAddressText->Bind(wxEVT_KEY_DOWN, &_Shell::onSlaveAddressKey, this);
    splitter->Bind(wxEVT_SIZE, &_Shell::onSplitterSize, this);
    hexEditor->Bind(wxEVT_COMMAND_HEXEDIT_CHANGED, &_Shell::onHexDataChanged, this);
    // The entries are lower case and written without the point, the form in which dataFileTypeOf
    // compares extensions. Only "hex" selects Intel HEX.
    hexFileExtensions = {"hex"};
    srecFileExtensions = {"srec", "sre", "s19", "s2", "s3", "mot"};
    slaveAddressText->Bind(wxEVT_KILL_FOCUS, &_Shell::onSlaveAddressKillFocus, this);
    // Both bitmap buttons get the same four handlers. Loss of focus reuses the leave handler, so
    // tabbing away clears the frame just as moving the pointer away does.
    for (wxBitmapButton* button : {applyBitrateButton, resetBitrateButton}) {
        button->Bind(wxEVT_ENTER_WINDOW, &_Shell::onBitmapButtonEnter, this);
        button->Bind(wxEVT_LEAVE_WINDOW, &_Shell::onBitmapButtonLeave, this);
        button->Bind(wxEVT_SET_FOCUS, &_Shell::onBitmapButtonFocus, this);
        button->Bind(wxEVT_KILL_FOCUS, &_Shell::onBitmapButtonLeave, this);
    }
    // Paint is bound only on the apply button's parent, and the handler draws only when the framed
    // button's parent is that window. The reset button's frame therefore shows only while both
    // buttons share this parent.
    applyBitrateButton->GetParent()->Bind(wxEVT_PAINT, &_Shell::onBitmapButtonParentPaint, this);
}

// clang-format off
wxBEGIN_EVENT_TABLE(_Shell, wxFrame)
    EVT_CLOSE(_Shell::onClose)
    EVT_MENU(ID_NEW, _Shell::onNew)
    EVT_MENU(ID_LOAD_FILE, _Shell::onLoadData)
    EVT_MENU(ID_SAVE_FILE, _Shell::onSaveData)
    EVT_MENU(ID_QUIT, _Shell::onQuit)
    EVT_MENU(ID_ADD_ADAPTERS, _Shell::onAddAdapters)
    EVT_MENU(ID_REMOVE_ALL_ADAPTERS, _Shell::onRemoveAllAdapters)
    EVT_MENU(ID_CHOOSE_TARGET, _Shell::onChooseTarget)
    EVT_MENU(ID_READ, _Shell::onRead)
    EVT_MENU(ID_PROGRAM_VERIFY, _Shell::onProgramVerify)
    EVT_MENU(ID_PROGRAM, _Shell::onProgram)
    EVT_MENU(ID_PROGRAM_NO_ERASE, _Shell::onProgramNoErase)
    EVT_MENU(ID_VERIFY, _Shell::onVerify)
    EVT_MENU(ID_ERASE, _Shell::onErase)
    EVT_MENU(ID_ABORT, _Shell::onAbort)
    EVT_MENU(ID_MANUAL, _Shell::onManual)
    EVT_MENU(ID_VELKIN_MANUAL, _Shell::onVelkinManual)
    EVT_MENU(ID_TAMSEL_MANUAL, _Shell::onTamselManual)
    EVT_MENU(ID_ABOUT, _Shell::onAbout)
    EVT_MENU(ID_TOOL_TARGET, _Shell::onToolChooseTarget)
    EVT_MENU(ID_TOOL_READ, _Shell::onToolRead)
    EVT_MENU(ID_TOOL_PROGRAM_VERIFY, _Shell::onToolProgramVerify)
    EVT_MENU(ID_TOOL_PROGRAM, _Shell::onToolProgram)
    EVT_MENU(ID_TOOL_PROGRAM_NO_ERASE, _Shell::onToolProgramNoErase)
    EVT_MENU(ID_TOOL_VERIFY, _Shell::onToolVerify)
    EVT_MENU(ID_TOOL_ERASE, _Shell::onToolErase)
    EVT_MENU(ID_TOOL_ABORT, _Shell::onToolAbort)
    EVT_MENU(ID_LOGO, _Shell::onLogoClick)
    EVT_BUTTON(ID_APPLY_BITRATE, _Shell::onApplyBitrate)
    EVT_BUTTON(ID_RESET_BITRATE, _Shell::onResetBitrate)
    EVT_COMBOBOX(ID_BITRATE, _Shell::onBitrateSelected)
    EVT_TEXT(ID_BITRATE, _Shell::onBitrateText)
    EVT_TEXT_ENTER(ID_BITRATE, _Shell::onApplyBitrate)
    EVT_TEXT(ID_SLAVE_ADDRESS, _Shell::onSlaveAddressText)
    EVT_TEXT_ENTER(ID_SLAVE_ADDRESS, _Shell::onApplySlaveAddress)
    EVT_BUTTON(ID_ADD_ADAPTERS_BUTTON, _Shell::onAddAdapters)
    EVT_BUTTON(ID_REMOVE_ALL_BUTTON, _Shell::onRemoveAllAdapters)
    EVT_BUTTON(ID_SELECT_ALL, _Shell::onSelectAll)
    EVT_BUTTON(ID_SELECT_NONE, _Shell::onSelectNone)
    EVT_BUTTON(ID_ALL_POWER_ON, _Shell::onAllTargetPowerOn)
    EVT_BUTTON(ID_ALL_POWER_OFF, _Shell::onAllTargetPowerOff)
    EVT_BUTTON(ID_CLEAR_DATA, _Shell::onClearData)
    EVT_BUTTON(ID_FILL, _Shell::onFill)
    EVT_BUTTON(ID_LOAD_FILE_BUTTON, _Shell::onLoadData)
    EVT_BUTTON(ID_SAVE_FILE_BUTTON, _Shell::onSaveData)
    EVT_BUTTON(ID_CLEAR_LOG, _Shell::onClearLog)
    EVT_BUTTON(ID_SAVE_LOG, _Shell::onSaveLog)
    // The four Alt accelerators of the main panel.
    EVT_MENU(ID_CLEAR_DATA, _Shell::onButtonAccelerator)
    EVT_MENU(ID_FILL, _Shell::onButtonAccelerator)
    EVT_MENU(ID_CLEAR_LOG, _Shell::onButtonAccelerator)
    EVT_MENU(ID_SAVE_LOG, _Shell::onButtonAccelerator)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace orvanta::kestrane::gui::ui::wx::_
