/*
 * Builds and runs one adapter's panel: a two-row grid with the select box, type label and power
 * button, serial number, a gauge, the bit rate and a remove button. The constructor stores the
 * user-interface pointer, then create fills the labels from the index, type and serial and binds
 * the remove button's hover and focus handlers. The checkbox and button handlers call back into
 * _Gui, each catching its exceptions. setConnected and Enable together decide which controls can
 * be used, and the panel paints a frame around the remove button while it is hovered or focused.
 */
#include "ui/wx/widgets/AdapterPanel.h"

#include <vector>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "data/Exception.h"
#include "ui/wx/Gui.h"
#include "ui/wx/Resources.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

wxIMPLEMENT_DYNAMIC_CLASS(_AdapterPanel, wxPanel);

wxBEGIN_EVENT_TABLE(_AdapterPanel, wxPanel) EVT_CHECKBOX(ID_ADAPTER_SELECT, _AdapterPanel::onSelectChanged)
    EVT_BUTTON(ID_ADAPTER_REMOVE, _AdapterPanel::onRemove) EVT_BUTTON(ID_ADAPTER_POWER, _AdapterPanel::onTogglePower)
        EVT_PAINT(_AdapterPanel::onPaint) wxEND_EVENT_TABLE()

            _AdapterPanel::_AdapterPanel(wxWindow* parent, int adapterIndex, const std::string& typeName,
                                         const std::string& serialNumber, _Gui* gui)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      adapterIndex(adapterIndex) {
    // Set before create; every handler does nothing when it is null.
    this->gui = gui;
    create(parent, adapterIndex, typeName, serialNumber);
}

bool _AdapterPanel::create(wxWindow*, int index, const std::string& typeName, const std::string& serialNumber) {
    createControls();
    SetBackgroundColour(wxColour(255, 255, 255));
    const wxString serial = wxString::FromUTF8(serialNumber);
    // Shown counting from one: index 0 appears as 1.
    selectCheckBox->SetLabel(wxString::Format(_("%d"), index + 1));
    serialLabel->SetLabel(serial);
    typeLabel->SetLabel(wxString::FromUTF8(typeName));
    removeButton->SetToolTip(wxString::Format("Remove adapter %s", serial));
    powerButton->SetToolTip(wxString::Format("Toggle target power for adapter %s", serial));
    removeButton->Bind(wxEVT_ENTER_WINDOW, &_AdapterPanel::onRemoveButtonEnter, this);
    removeButton->Bind(wxEVT_LEAVE_WINDOW, &_AdapterPanel::onRemoveButtonLeave, this);
    removeButton->Bind(wxEVT_SET_FOCUS, &_AdapterPanel::onRemoveButtonSetFocus, this);
    removeButton->Bind(wxEVT_KILL_FOCUS, &_AdapterPanel::onRemoveButtonKillFocus, this);
    // After the real labels are in, the panel is fitted to its controls.
    GetSizer()->Layout();
    GetSizer()->Fit(this);
    return true;
}

void _AdapterPanel::createControls() {
    // Two rows of three cells, filled in order: select box, type row, serial; then an empty cell,
    // the gauge and the rate row.
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    SetSizer(grid);

    // The templates fix the minimum widths: a two-digit index, a serial number,
    // a six-digit rate.
    auto* checkColumn = new wxBoxSizer(wxVERTICAL);
    // The template label sizes the column before create puts in the real index.
    selectCheckBox = new wxCheckBox(this, ID_ADAPTER_SELECT, _("55"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    selectCheckBox->SetValue(true);
    checkColumn->SetMinSize(selectCheckBox->GetBestSize());
    checkColumn->Add(selectCheckBox);
    grid->Add(checkColumn, 0, wxALIGN_CENTER_VERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeLabel = new wxStaticText(this, ID_ADAPTER_TYPE, _("Adapter Type"));
    typeRow->Add(typeLabel, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    // GTK has no self-drawn picture buttons; this one keeps its button frame.
    powerButton = new wxBitmapButton(this, ID_ADAPTER_POWER, getBitmapResource("powerButtonOff"));
    powerButton->SetBitmapDisabled(getBitmapResource("powerButtonOffDisabled"));
    typeRow->Add(powerButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    grid->Add(typeRow, 1, wxEXPAND);

    serialLabel = new wxStaticText(this, wxID_STATIC, _("OV5555-555555"));
    serialLabel->SetMinSize(serialLabel->GetBestSize());
    grid->Add(serialLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);

    // Keeps the gauge under the type row rather than under the select box.
    grid->Add(0, 0);

    gauge = new _AdapterGauge(this, wxID_ANY, wxDefaultPosition, wxSize(150, 18), wxNO_BORDER);
    grid->Add(gauge, 1, wxEXPAND | wxALL, 3);

    auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
    // wxST_NO_AUTORESIZE keeps the label at its template width when the rate text changes.
    bitrateLabel =
        new wxStaticText(this, wxID_STATIC, _("555555 kHz"), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    bitrateLabel->SetMinSize(bitrateLabel->GetBestSize());
    rateRow->Add(bitrateLabel, 1, wxALIGN_CENTER_VERTICAL);
    removeButton = new wxBitmapButton(this, ID_ADAPTER_REMOVE, getBitmapResource("removeButton"), wxDefaultPosition,
                                      wxDefaultSize, wxBORDER_NONE | wxBU_EXACTFIT);
    removeButton->SetBitmapDisabled(getBitmapResource("removeButtonDisabled"));
    // White, as the panel's own background.
    removeButton->SetBackgroundColour(wxColour(255, 255, 255));
    rateRow->Add(removeButton, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(rateRow, 0, wxEXPAND | wxRIGHT, 5);
}

void _AdapterPanel::setConnected(bool c) {
    connected = c;
    // The remove button is left out, so a disconnected adapter can still be removed.
    for (wxWindow* control : std::vector<wxWindow*>{typeLabel, selectCheckBox, gauge, powerButton, bitrateLabel})
        control->Enable(c);
}

bool _AdapterPanel::Enable(bool enable) {
    // The remove button's state stands for the whole panel's; like wxWindow::Enable, it returns
    // false when nothing changes.
    if (removeButton->IsEnabled() == enable) return false;
    for (wxWindow* control : std::vector<wxWindow*>{selectCheckBox, gauge, removeButton, powerButton})
        control->Enable(enable);
    // An adapter not configured for the target stays locked.
    if (enable) setConnected(connected);
    return true;
}

void _AdapterPanel::setPowerState(bool on) {
    powerOn = on;
    // The disabled picture is swapped too, so a disabled button still shows the state.
    powerButton->SetBitmapLabel(getBitmapResource(on ? "powerButtonOn" : "powerButtonOff"));
    powerButton->SetBitmapDisabled(getBitmapResource(on ? "powerButtonOnDisabled" : "powerButtonOffDisabled"));
}

wxBitmap _AdapterPanel::getBitmapResource(const wxString& name) {
    // Only these names are embedded; any other name gives a null bitmap.
    for (const char* known : {"removeButton", "removeButtonDisabled", "powerButtonOn", "powerButtonOnDisabled",
                              "powerButtonOff", "powerButtonOffDisabled"}) {
        if (name == known) return embeddedBitmap(known);
    }
    return wxNullBitmap;
}

wxIcon _AdapterPanel::getIconResource(const wxString&) { return wxNullIcon; }

// The adapter's own errors reach the user through the user interface's
// messages and log; a failure here only ends the handler.

void _AdapterPanel::onSelectChanged(wxCommandEvent&) {
    try {
        if (gui) gui->resetProgressDisplay();
    } catch (const data::_::_Exception&) {}
}

void _AdapterPanel::onRemove(wxCommandEvent&) {
    // The drain removes this panel: nothing of it is used after that call.
    _Gui* const owner = gui;
    const int index = adapterIndex;
    if (!owner) return;
    try {
        // Order matters: the display is reset and the disconnect signalled before the drain that
        // removes the panel.
        owner->resetProgressDisplay();
        owner->sigDisconnectAdapter(index);
        owner->drainRemovedAdapters();
    } catch (const data::_::_Exception&) {}
}

void _AdapterPanel::onTogglePower(wxCommandEvent&) {
    // The picture follows the state the device model reports back.
    try {
        // Flipped before the request, so it asks for the opposite of the last known state;
        // setPowerState later sets both the flag and the picture.
        powerOn = !powerOn;
        if (gui) gui->setTargetPower(powerOn, {adapterIndex});
    } catch (const data::_::_Exception&) {}
}

void _AdapterPanel::showRemoveHover(bool shown) {
    // The whole panel is repainted, since onPaint draws the frame outside the button.
    removeHover = shown;
    Refresh();
}

void _AdapterPanel::onRemoveButtonEnter(wxMouseEvent&) { showRemoveHover(true); }

void _AdapterPanel::onRemoveButtonLeave(wxMouseEvent&) {
    // A button that still has the keyboard focus keeps its frame after the mouse leaves.
    if (FindFocus() != removeButton) showRemoveHover(false);
}

void _AdapterPanel::onRemoveButtonSetFocus(wxFocusEvent&) {
    showRemoveHover(true);
    // Paints at once, before the focus change goes on.
    Update();
}

void _AdapterPanel::onRemoveButtonKillFocus(wxFocusEvent&) { showRemoveHover(false); }

void _AdapterPanel::onPaint(wxPaintEvent&) {
    // The paint DC is made even when nothing is drawn, as a paint handler must to validate the
    // window.
    wxPaintDC dc(this);
    if (!removeHover) return;
    // A one-pixel grey frame with a one-pixel gap around the button.
    const wxRect button = removeButton->GetRect();
    const wxSize client = removeButton->GetClientSize();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The button's rectangle is in panel coordinates; a button at (100,10) with a 16 by 16 client
    // gives the frame (98,8,20,20).
    dc.DrawRectangle(button.x - 2, button.y - 2, client.x + 4, client.y + 4);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
