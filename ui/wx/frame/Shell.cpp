// The main frame: construction, the window tree and its sizing rules.

#include "ui/wx/frame/Shell.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statline.h>

#include "ui/wx/Resources.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// Pairs with wxDECLARE_CLASS in the header, so wxWidgets' run-time type information knows _Shell
// and its wxFrame base.
wxIMPLEMENT_CLASS(_Shell, wxFrame);

// Both sets start empty here; a data file whose extension is in neither set is treated as raw
// binary.
std::set<std::string> _Shell::hexFileExtensions;
std::set<std::string> _Shell::srecFileExtensions;

namespace {

// headingBackground colours the light grey strip of every heading and the Select All and Select
// None buttons. boxBackground gives the left boxes and the adapters' scrolled window their white.
const wxColour headingBackground(224, 224, 224);
const wxColour boxBackground(255, 255, 255);

// The pictures of the frame, on-picture of a pair before its off-picture.
const char* const frameBitmaps[] = {
    "tool_select_on.xpm",
    "tool_select_off.xpm",
    "tool_read_on.xpm",
    "tool_read_off.xpm",
    "tool_progverify_on.xpm",
    "tool_progverify_off.xpm",
    "tool_program_on.xpm",
    "tool_program_off.xpm",
    "tool_prognoerase_on.xpm",
    "tool_prognoerase_off.xpm",
    "tool_verify_on.xpm",
    "tool_verify_off.xpm",
    "tool_erase_on.xpm",
    "tool_erase_off.xpm",
    "tool_abort_on.xpm",
    "tool_abort_off.xpm",
    "orvanta.xpm",
    "rate_enter_on.xpm",
    "rate_enter_off.xpm",
    "rate_reset_on.xpm",
    "rate_reset_off.xpm",
    "select_all_on.xpm",
    "select_all_off.xpm",
    "select_none_on.xpm",
    "select_none_off.xpm",
    "power_green_on.xpm",
    "power_green_off.xpm",
    "power_black_on.xpm",
    "power_black_off.xpm",
};

// The text is kept untranslated here and passed through _() where padText gets it as its tool tip.
const char* const padToolTip =
    "The pattern which will be used for both explicit\nfills and for gaps in the data file during a load\n"
    "operation.  The format is a string of hex bytes\nseparated by spaces.\n\ni.e.  11 22 33 AA BB CC";

// The on-picture is the button's normal bitmap and the off-picture its disabled one, so enabling a
// button swaps the two. wxBU_EXACTFIT is always added so the button hugs its picture. A name
// missing from frameBitmaps yields wxNullBitmap.
wxBitmapButton* pictureButton(wxWindow* parent, wxWindowID id, const char* on, const char* off, long style) {
    auto* button = new wxBitmapButton(parent, id, _Shell::getBitmapResource(on), wxDefaultPosition, wxDefaultSize,
                                      style | wxBU_EXACTFIT);
    button->SetBitmapDisabled(_Shell::getBitmapResource(off));
    return button;
}

}  // namespace

// The default constructor builds no window: with it, create must be called before any child
// pointer is used.
_Shell::_Shell() = default;

_Shell::_Shell(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style) {
    // The result of create is not checked; create itself returns true on every path.
    create(parent, id, title, pos, size, style);
}

_Shell::~_Shell() {
    // The window tree destroys the panels with the frame; the list only lets go.
    destroying = true;
    // Clearing the list only drops the shared pointers; the header gives their deleter the job of
    // destroying each panel's window.
    adapterPanels.clear();
    // Both timers are stopped so no timer event reaches onTimer on a frame being torn down; the
    // keep-alive timer runs from create until here.
    progressTimer.Stop();
    keepAliveTimer.Stop();
}

bool _Shell::create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                    long style) {
    wxFrame::Create(parent, id, title, pos, size, style);
    // Every child pointer is null until createControls runs, so it must come before all the sizing
    // and filling steps below.
    createControls();
    Centre(wxBOTH);

    // Shrinking the frame takes height from the data pane first.
    dataPanel->SetMinSize(dataPanel->GetBestSize());
    // The log pane's best height comes from logList's 100-pixel minimum set in createLogPane.
    logPanel->SetMinSize(logPanel->GetBestSize());
    // Only the columns size to their content; the rows of the grid all take the height of the
    // tallest one, the bit-rate row with its pictures.
    deviceControlGrid->SetFlexibleDirection(wxHORIZONTAL);
    // This needs adaptersWindow and adaptersSizer, which createAdaptersBox made.
    sizeAdaptersWindow();

    // The four columns match _LogList's texts by index. Column 0 has an empty title because it
    // shows only the severity icon.
    insertListColumn(logList, 0, _(""), wxLIST_FORMAT_LEFT);
    insertListColumn(logList, 1, _("Index"), wxLIST_FORMAT_LEFT);
    insertListColumn(logList, 2, _("Timestamp"), wxLIST_FORMAT_LEFT);
    insertListColumn(logList, 3, _("Summary"), wxLIST_FORMAT_LEFT);
    // Each width is measured from a sample text shaped like that column's widest content, such as
    // a full time stamp for column 2.
    setListColumnWidths(logList, {"Sev", "-Index-", "5555-Mmm-55 55:55:55.555", "55/55 55/55 55/55"});
    // The list measures its summaries for the fitting: a virtual list's own
    // autosizing would not see the rows added after its first measure.
    logList->fitSummariesWith(attachListResizeHandler(logList, false));

    // The editor starts with an empty buffer, which goes through replaceDataBuffer like any later
    // change.
    emptyDataBuffer();

    bitrateKHz = 0;
    bitrateListMode = DEVICE_MODE_SPI;
    // The combo's choices are filled for SPI, matching bitrateListMode on the line before.
    fillBitrateChoices(DEVICE_MODE_SPI);
    slaveAddress = -1;

    {
        // GTK draws the drop-down button and the entry's padding inside the
        // control's width, so the text alone would leave room for half a rate.
        wxClientDC dc(this);
        // GetSizeFromTextSize adds the control's own borders and button to the measured text
        // width; -1 keeps the default height.
        bitrateCombo->SetMinSize(
            wxSize(bitrateCombo->GetSizeFromTextSize(dc.GetTextExtent("55555 MMM").GetWidth()).x, -1));
        // Four characters wide, the same count that SetMaxLength allows in createDeviceControlBox.
        slaveAddressText->SetMinSize(
            wxSize(slaveAddressText->GetSizeFromTextSize(dc.GetTextExtent("MMMM").GetWidth()).x, -1));
    }
    setAppIcon(this);

    // A row's image index is its severity: information, warning, error.
    logImages = new wxImageList(16, 16, true);
    // The order sets the indices: 0 information, 1 warning, 2 error. A row's image index picks its
    // icon from these.
    for (const char* art : {wxART_INFORMATION, wxART_WARNING, wxART_ERROR})
        logImages->Add(wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(16, 16)));
    // AssignImageList hands ownership to the list, so the frame never deletes logImages.
    logList->AssignImageList(logImages, wxIMAGE_LIST_SMALL);

    // The progress timer is only given its owner and id here; it is not started.
    progressTimer.SetOwner(this, ID_TIMER_PROGRESS);
    // One binding serves both timers because the frame owns both. A timer event carries its
    // timer's id, 1 or 2, to tell them apart.
    Bind(wxEVT_TIMER, &_Shell::onTimer, this);
    keepAliveTimer.SetOwner(this, ID_TIMER_KEEPALIVE);
    // The keep-alive timer is not one-shot: it fires every 100 ms until the destructor stops it.
    keepAliveTimer.Start(100);
    connectEvents();

    // The power buttons take a plain button's background, while the select buttons keep the
    // heading grey set in createAdaptersBox.
    powerOnButton->SetBackgroundColour(addAdaptersButton->GetBackgroundColour());
    powerOffButton->SetBackgroundColour(addAdaptersButton->GetBackgroundColour());
    attachAccelerators();

    // The same texts the Device Control labels were created with.
    setTargetInfo("No Target Selected", "N/A");
    resetProgressDisplay();

    mainPanel->SetFocus();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    // The sizer's minimum becomes the frame's minimum size before the fixed 900 by 650, so the
    // frame can't be shrunk below what the sizers need.
    GetSizer()->SetSizeHints(this);
    SetSize(wxSize(900, 650));
    Layout();
    // GTK's fonts are wider than the ones 900 pixels were chosen for: widen
    // the frame until the data pane shows whole rows, character column too,
    // beside its vertical scroll bar. Sized once for the widest offsets the
    // data can need, so that a Read never changes the window's width.
    const int missing = hexEditor->widestRowWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) -
                        hexEditor->dataWindow->GetClientSize().GetWidth();
    // Example: a widest row of 700 pixels plus a 15-pixel scroll bar against a 690-pixel data
    // window gives missing = 25, so the frame grows to 925 wide; the height stays 650.
    if (missing > 0) {
        SetSize(wxSize(GetSize().GetWidth() + missing, 650));
        Layout();
    }
    // The data pane gets 60 percent.
    splitter->SetSashPosition(static_cast<int>(0.6 * splitter->GetSize().GetHeight()), true);

    // Every flag is cleared only after the steps above, so the first updateCommandStates works
    // from an empty state.
    commandState = 0;
    updateCommandStates();
    return true;
}

// The menu bar comes first, then the status bar, then the frame's sizer. In that sizer the tool
// row sits above mainPanel, and mainPanel (proportion 1) takes the remaining height.
void _Shell::createControls() {
    createMenuBar();

    statusBar = new wxStatusBar(this, ID_STATUS_BAR, wxSTB_SIZEGRIP | wxBORDER_NONE);
    // One field, the default field 0 of setStatusBarText.
    statusBar->SetFieldsCount(1);
    SetStatusBar(statusBar);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    auto* toolRow = new wxBoxSizer(wxHORIZONTAL);
    frameSizer->Add(toolRow, 0, wxEXPAND);
    createToolBars(toolRow);

    mainPanel = new wxPanel(this, ID_MAIN_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    frameSizer->Add(mainPanel, 1, wxEXPAND);
    auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);
    mainPanel->SetSizer(mainSizer);

    leftPanel =
        new wxPanel(mainPanel, ID_LEFT_PANEL, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    // Proportion 0 gives the left column the width its boxes ask for; the splitter beside it takes
    // the rest.
    mainSizer->Add(leftPanel, 0, wxEXPAND | wxALL, 2);
    auto* column = new wxBoxSizer(wxVERTICAL);
    leftPanel->SetSizer(column);
    // The boxes stack in this order; only the Adapters box is added with proportion 1, so it alone
    // takes the column's spare height.
    createStatusBox(leftPanel, column);
    createDeviceControlBox(leftPanel, column);
    createAdaptersBox(leftPanel, column);

    // wxSP_LIVE_UPDATE moves the panes while the sash is dragged, not only when it is dropped.
    splitter = new wxSplitterWindow(mainPanel, ID_SPLITTER, wxDefaultPosition, wxDefaultSize,
                                    wxSP_LIVE_UPDATE | wxSP_NOBORDER, "splitter");
    // onSplitterSize falls back on this 10-pixel minimum when the log pane has no minimum height.
    splitter->SetMinimumPaneSize(10);
    mainSizer->Add(splitter, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 2);
    createDataPane();
    createLogPane();
    // Both panes must exist before the split. The 150-pixel sash is replaced by the 60 percent
    // position at the end of create.
    splitter->SplitHorizontally(dataPanel, logPanel, 150);
}

wxPanel* _Shell::createHeading(wxWindow* parent, wxWindowID id, const wxString& text) {
    auto* heading = new wxPanel(parent, id);
    // The label is forced to black so it reads on the grey whatever the theme's text colour.
    heading->SetBackgroundColour(headingBackground);
    auto* label = new wxStaticText(heading, wxID_STATIC, text);
    label->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Sans"));
    label->SetForegroundColour(*wxBLACK);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label, 0, wxALL, 3);
    heading->SetSizer(sizer);
    return heading;
}

// A box of the left column: a white panel that starts with its heading.
wxPanel* _Shell::createBox(wxWindow* parent, wxSizer* column, wxWindowID id, int proportion, wxWindowID headingId,
                           const wxString& heading) {
    auto* panel = new wxPanel(parent, id);
    panel->SetBackgroundColour(boxBackground);
    // The caller's proportion decides whether this box shares the column's spare height.
    column->Add(panel, proportion, wxEXPAND);
    auto* box = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(box);
    box->Add(createHeading(panel, headingId, heading), 0, wxEXPAND);
    return panel;
}

void _Shell::createStatusBox(wxWindow* parent, wxSizer* column) {
    statusPanel = createBox(parent, column, ID_STATUS_PANEL, 0, ID_STATUS_HEADING, _("Status"));
    wxSizer* box = statusPanel->GetSizer();
    // GTK's theme draws its own gauge as a thin line whatever its height: this
    // one is painted as the adapters' are, a bar of the full 20 pixels.
    progressGauge = new _AdapterGauge(statusPanel, ID_PROGRESS_GAUGE, wxDefaultPosition, wxSize(-1, 20), wxNO_BORDER);
    // The gauge has no bottom border; the status text below adds its own 5 pixels.
    box->Add(progressGauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    statusText = new wxStaticText(statusPanel, wxID_STATIC, wxEmptyString);
    box->Add(statusText, 0, wxEXPAND | wxALL, 5);
}

void _Shell::createDeviceControlBox(wxWindow* parent, wxSizer* column) {
    wxPanel* panel =
        createBox(parent, column, ID_DEVICE_CONTROL_PANEL, 0, ID_DEVICE_CONTROL_HEADING, _("Device Control"));
    wxSizer* box = panel->GetSizer();

    // Labels left, values right: the empty middle column takes the slack.
    deviceControlGrid = new wxFlexGridSizer(4, 3, 4, 0);
    // Column 1 holds only the spacers, so all extra width goes between labels and values.
    deviceControlGrid->AddGrowableCol(1);
    box->Add(deviceControlGrid, 0, wxEXPAND | wxALL, 5);
    const int right = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

    deviceControlGrid->Add(new wxStaticText(panel, wxID_STATIC, _("Target:")), 0, wxALIGN_CENTER_VERTICAL);
    deviceControlGrid->AddStretchSpacer();
    targetText = new wxStaticText(panel, wxID_STATIC, _("No Target Selected"));
    deviceControlGrid->Add(targetText, 0, right);

    deviceControlGrid->Add(new wxStaticText(panel, wxID_STATIC, _("Capacity:")), 0, wxALIGN_CENTER_VERTICAL);
    deviceControlGrid->AddStretchSpacer();
    capacityText = new wxStaticText(panel, wxID_STATIC, _("N/A"));
    deviceControlGrid->Add(capacityText, 0, right);

    deviceControlGrid->Add(new wxStaticText(panel, ID_BITRATE_LABEL, _("Bit rate:")), 0, wxALIGN_CENTER_VERTICAL);
    deviceControlGrid->AddStretchSpacer();
    auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
    applyBitrateButton =
        pictureButton(panel, ID_APPLY_BITRATE, "rate_enter_on.xpm", "rate_enter_off.xpm", wxBORDER_NONE);
    // Both bit-rate buttons and the combo start disabled.
    applyBitrateButton->Disable();
    rateRow->Add(applyBitrateButton, 0, wxALIGN_CENTER_VERTICAL);
    rateRow->Add(5, 5);
    resetBitrateButton =
        pictureButton(panel, ID_RESET_BITRATE, "rate_reset_on.xpm", "rate_reset_off.xpm", wxBORDER_NONE);
    resetBitrateButton->Disable();
    rateRow->Add(resetBitrateButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    bitrateCombo = new wxComboBox(panel, ID_BITRATE, _("5555555 MMM"), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    bitrateCombo->Disable();
    rateRow->Add(bitrateCombo, 0, wxALIGN_CENTER_VERTICAL);
    deviceControlGrid->Add(rateRow, 0, right);

    slaveAddressLabel = new wxStaticText(panel, ID_SLAVE_ADDRESS_LABEL, _("I2C Slave Address:"));
    deviceControlGrid->Add(slaveAddressLabel, 0, wxALIGN_CENTER_VERTICAL);
    deviceControlGrid->AddStretchSpacer();
    slaveAddressText = new wxTextCtrl(panel, ID_SLAVE_ADDRESS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_RIGHT | wxTE_PROCESS_ENTER);
    // At most four characters can be typed into the address field.
    slaveAddressText->SetMaxLength(4);
    slaveAddressText->Disable();
    deviceControlGrid->Add(slaveAddressText, 0, right);
}

void _Shell::createAdaptersBox(wxWindow* parent, wxSizer* column) {
    wxPanel* panel = createBox(parent, column, ID_ADAPTERS_BOX, 1, ID_ADAPTERS_HEADING, _("Adapters"));
    wxSizer* box = panel->GetSizer();
    // FindWindow returns the heading that createBox made under ID_ADAPTERS_HEADING; the cast holds
    // because createHeading always builds a wxPanel.
    adaptersHeading = static_cast<wxPanel*>(panel->FindWindow(ID_ADAPTERS_HEADING));
    auto* hidden = new wxPanel(panel, ID_ADAPTERS_PANEL);
    // Hidden with proportion 0, this panel takes no room in the box.
    hidden->Hide();
    box->Add(hidden, 0);

    adaptersWindow =
        new wxScrolledWindow(panel, ID_ADAPTERS_WINDOW, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    adaptersWindow->SetBackgroundColour(boxBackground);
    // A rate of 1 by 1 scrolls by single pixels, so the virtual size is the sizer's size in
    // pixels.
    adaptersWindow->SetScrollRate(1, 1);
    adaptersSizer = new wxBoxSizer(wxVERTICAL);
    adaptersWindow->SetSizer(adaptersSizer);
    adaptersWindow->Disable();
    box->Add(adaptersWindow, 1, wxEXPAND | wxALL, 5);
    box->Add(new wxStaticLine(panel, wxID_STATIC), 0, wxEXPAND);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    addAdaptersButton = new wxButton(panel, ID_ADD_ADAPTERS_BUTTON, _("Add Adapters..."));
    row->Add(addAdaptersButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    removeAllButton = new wxButton(panel, ID_REMOVE_ALL_BUTTON, _("Remove All"));
    removeAllButton->Disable();
    row->Add(removeAllButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(new wxStaticLine(panel, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
             wxEXPAND | wxRIGHT, 5);
    auto* allLabel = new wxStaticText(panel, ID_ALL_LABEL, _("All:"));
    allLabel->Disable();
    row->Add(allLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);

    // Each entry holds the address of a member pointer, so the loop both builds the four buttons
    // and stores each into its field.
    struct Picture {
        wxBitmapButton** button;
        wxWindowID id;
        const char* on;
        const char* off;
        const char* tip;
    };
    const Picture pictures[] = {
        {&selectAllButton, ID_SELECT_ALL, "select_all_on.xpm", "select_all_off.xpm", "Select All"},
        {&selectNoneButton, ID_SELECT_NONE, "select_none_on.xpm", "select_none_off.xpm", "Select None"},
        {&powerOnButton, ID_ALL_POWER_ON, "power_green_on.xpm", "power_green_off.xpm", "All Target Power On"},
        {&powerOffButton, ID_ALL_POWER_OFF, "power_black_on.xpm", "power_black_off.xpm", "All Target Power Off"},
    };
    for (const Picture& picture : pictures) {
        wxBitmapButton* button = pictureButton(panel, picture.id, picture.on, picture.off, 0);
        // The tips are plain literals, so they are translated here at run time; each button starts
        // disabled.
        button->SetToolTip(wxGetTranslation(picture.tip));
        button->Disable();
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
        *picture.button = button;
    }
    selectAllButton->SetBackgroundColour(headingBackground);
    selectNoneButton->SetBackgroundColour(headingBackground);
}

void _Shell::createDataPane() {
    dataPanel =
        new wxPanel(splitter, ID_DATA_PANEL, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    hexEditor = new wxHexEditCtrl(dataPanel, ID_HEX_EDITOR, wxDefaultPosition, wxDefaultSize, wxNO_BORDER,
                                  wxDefaultValidator, "panel");
    // The buttons go into the row that createPane returns. The stretch spacer pushes the pad field
    // and the file buttons to the right.
    wxBoxSizer* row = createPane(dataPanel, ID_DATA_HEADING, _("Data"), hexEditor);
    clearDataButton = new wxButton(dataPanel, ID_CLEAR_DATA, _("&Clear"));
    row->Add(clearDataButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    fillButton = new wxButton(dataPanel, ID_FILL, _("F&ill..."));
    row->Add(fillButton, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(new wxStaticText(dataPanel, wxID_STATIC, _("Pad:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    padText = new wxTextCtrl(dataPanel, ID_PAD_PATTERN, _("FF"));
    // The field accepts at most 48 characters; parsePadPattern reads its bytes later.
    padText->SetMaxLength(48);
    // GTK's default entry is wide; room for a few bytes keeps the frame within
    // its 900 pixels.
    padText->SetMinSize(wxSize(padText->GetTextExtent("FF FF FF FF").GetWidth() + 16, -1));
    // _() translates the text at the moment it is given to the tool tip.
    padText->SetToolTip(_(padToolTip));
    row->Add(padText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    loadFileButton = new wxButton(dataPanel, ID_LOAD_FILE_BUTTON, _("Load File..."));
    row->Add(loadFileButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    saveFileButton = new wxButton(dataPanel, ID_SAVE_FILE_BUTTON, _("Save File..."));
    row->Add(saveFileButton, 0, wxALIGN_CENTER_VERTICAL);
}

void _Shell::createLogPane() {
    logPanel = new wxPanel(splitter, ID_LOG_PANEL, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    // Report mode with single selection; _LogList adds wxLC_VIRTUAL to this style itself.
    logList = new _LogList(logPanel, ID_LOG_LIST, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
    // GTK's list asks for a tall best size; a few rows as the pane's minimum
    // leave the data pane its 60 percent of a 650-pixel frame.
    logList->SetMinSize(wxSize(-1, 100));
    wxBoxSizer* row = createPane(logPanel, ID_LOG_HEADING, _("Transaction Log"), logList);
    clearLogButton = new wxButton(logPanel, ID_CLEAR_LOG, _("Cl&ear"));
    row->Add(clearLogButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    saveLogButton = new wxButton(logPanel, ID_SAVE_LOG, _("Sa&ve..."));
    row->Add(saveLogButton, 0, wxALIGN_CENTER_VERTICAL);
}

// A pane of the splitter: its heading, the body taking the height, a line, and
// the row of buttons returned.
wxBoxSizer* _Shell::createPane(wxPanel* pane, wxWindowID headingId, const wxString& heading, wxWindow* body) {
    // The body gets proportion 1, so the heading, line and button row keep their natural heights.
    auto* box = new wxBoxSizer(wxVERTICAL);
    pane->SetSizer(box);
    box->Add(createHeading(pane, headingId, heading), 0, wxEXPAND);
    box->Add(body, 1, wxEXPAND);
    box->Add(new wxStaticLine(pane, wxID_STATIC), 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    return row;
}

// A throwaway panel with index 0, empty texts and a null last argument is measured, then detached
// before Destroy so the sizer keeps no item for a window about to go.
void _Shell::sizeAdaptersWindow() {
    // Room for one panel and a vertical scroll bar, even with no adapter.
    auto* sample = new _AdapterPanel(adaptersWindow, 0, "", "", nullptr);
    adaptersSizer->Add(sample, 0, wxBOTTOM, 10);
    const wxSize best = sample->GetBestSize();
    // This minimum still includes the sample's 10-pixel bottom border.
    wxSize minimum = adaptersSizer->GetMinSize();
    adaptersSizer->Detach(sample);
    sample->Destroy();

    const int width = best.GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, adaptersWindow) + 5;
    const int height = best.GetHeight() + 2;
    // The measured minimum is only ever raised, and a -1 is left alone. Example: a 200 by 80 best
    // size with a 15-pixel scroll bar gives 220 by 82. A minimum of 200 by 90 becomes 220 by 90.
    if (minimum.GetWidth() != -1 && minimum.GetWidth() < width) minimum.SetWidth(width);
    if (minimum.GetHeight() != -1 && minimum.GetHeight() < height) minimum.SetHeight(height);
    adaptersWindow->SetMinSize(minimum);
}

// Example: a height of 400, lowerMin 100, sash 5 and border 0 give below = 105; a sash at 350
// makes 455, which exceeds 400, so the sash moves to 295.
void _Shell::onSplitterSize(wxSizeEvent& event) {
    const int height = event.GetSize().GetHeight();
    // Keep the log pane at its minimum height: the sash moves up instead.
    int lowerMin = logPanel->GetMinSize().GetHeight();
    if (lowerMin == -1) lowerMin = splitter->GetMinimumPaneSize();
    const int below = lowerMin + splitter->GetSashSize() + splitter->GetBorderSize();
    if (splitter->GetSashPosition() + below > height) splitter->SetSashPosition(height - below, true);
    // Skip lets the splitter do its own resizing after the sash is adjusted.
    event.Skip();
}

// A linear search of frameBitmaps: only names in that table load, and any other name gives
// wxNullBitmap.
wxBitmap _Shell::getBitmapResource(const wxString& name) {
    for (const char* known : frameBitmaps) {
        if (name == known) return embeddedBitmap(known);
    }
    return wxNullBitmap;
}

// Every name gives wxNullIcon; the argument is never read.
wxIcon _Shell::getIconResource(const wxString&) { return wxNullIcon; }

void _Shell::replaceDataBuffer(const std::string& bytes) {
    // One change of the editor: its changed event sets COMMAND_FLAG_DATA.
    hexEditor->discardPendingNibble();
    hexEditor->data = bytes;
    hexEditor->selecting = false;
    // Only this call reports the change; the assignments above it raise no event of their own.
    hexEditor->notifyDataChanged();
}

void _Shell::emptyDataBuffer() { replaceDataBuffer(std::string()); }

// readBuffer is copied into the editor and itself stays unchanged.
void _Shell::showReadData() { replaceDataBuffer(readBuffer); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
