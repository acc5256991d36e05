// The main frame's two settings that the user types: the bit rate (the box,
// its apply and reset buttons, the hover frame of those buttons) and the base
// I2C slave address. Both are shown back as the models report them, so the
// controls always end showing what is in force.

#include <wx/dcclient.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/frame/ShellCommandsParse.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// Bit rate ---------------------------------------------------------------------

void _Shell::showAdapterBitrate(int kHz, int adapterIndex) {
    // Looks up the panel by adapter index and returns silently when none matches. The value is
    // kept in bitrateKhz, and 0 clears the label instead of showing "0 kHz"; for example, 400
    // shows "400 kHz".
    _AdapterPanel* panel = findAdapterPanel(adapterIndex);
    if (!panel) return;
    panel->bitrateKhz = kHz;
    panel->bitrateLabel->SetLabel(kHz == 0 ? wxString() : wxString::Format("%d kHz", kHz));
}

// Leaving edit mode rewrites the box with bitrateKHz, the rate in force. It then moves the caret
// to the start and collapses any selection. Entering edit mode only sets the flag.
void _Shell::setBitrateEditing(bool editing) {
    if (!editing) {
        showBitrate(bitrateKHz);
        bitrateCombo->SetInsertionPoint(0);
        bitrateCombo->SetSelection(0, 0);
    }
    changeCommandFlags(COMMAND_FLAG_EDITING_BITRATE, editing);
}

void _Shell::onBitrateText(wxCommandEvent&) {
    // Text events that arrive while updatingBitrate is set are ignored. Otherwise only a value
    // that differs from bitrateText marks the box as edited, so retyping the shown text changes
    // nothing.
    if (updatingBitrate) return;
    if (bitrateCombo->GetValue() != bitrateText) changeCommandFlags(COMMAND_FLAG_EDITING_BITRATE, true);
}

void _Shell::onBitrateSelected(wxCommandEvent& event) {
    // The flag is set first because onApplyBitrate returns at once without it, and a pick from the
    // list should take effect immediately.
    changeCommandFlags(COMMAND_FLAG_EDITING_BITRATE, true);
    onApplyBitrate(event);
}

void _Shell::onResetBitrate(wxCommandEvent&) { setBitrateEditing(false); }

void _Shell::onBitrateKey(wxKeyEvent& event) {
    // Escape discards the edit. Every other key is skipped so that the combo box still handles it.
    if (event.GetKeyCode() == WXK_ESCAPE)
        setBitrateEditing(false);
    else
        event.Skip();
}

void _Shell::onApplyBitrate(wxCommandEvent&) {
    // Apply (button or Enter) does nothing unless the user has edited the box.
    if (!(commandState & COMMAND_FLAG_EDITING_BITRATE)) return;
    resetProgressDisplay();
    const wxString text = bitrateCombo->GetValue();
    int kHz = 0;
    // Examples that parse: "5000", "2000k", "1 MHz". On failure the error box quotes the text as
    // typed. On success the rate goes to the model only when gui is set.
    if (!parseBitrate(text.utf8_string(), kHz))
        showErrorBox(this,
                     _("Bitrate \"%s\" is not in the correct format.\n\nExamples:  5000, 1000 kHz, 2000k, 1 MHz, "
                       "20m.\n"),
                     text);
    else if (gui)
        gui->setBitrate(kHz);
    // Both outcomes end editing. The box is rewritten from bitrateKHz, so a rejected entry is
    // replaced by the rate in force.
    setBitrateEditing(false);
}

// The hover frame: a one-pixel grey outline one pixel outside the button,
// drawn by the parent's paint handler (what a client DC draws outside a paint
// is not kept).

void _Shell::onBitmapButtonEnter(wxMouseEvent& event) {
    // The parent is repainted so that its paint handler draws the frame around the recorded
    // button.
    framedButton = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (framedButton) framedButton->GetParent()->Refresh();
}

void _Shell::onBitmapButtonLeave(wxEvent& event) {
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Only the framed button clears the frame, so leaving another button keeps it. This handler
    // also runs on loss of focus. Refresh(true) erases the background so that the old outline
    // disappears.
    if (framedButton == button) framedButton = nullptr;
    if (button) button->GetParent()->Refresh(true);
}

void _Shell::onBitmapButtonFocus(wxFocusEvent& event) {
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!button) return;
    // Pending repaints of the parent are processed before the frame moves to this button.
    button->GetParent()->Update();
    framedButton = button;
    button->GetParent()->Refresh();
}

void _Shell::onBitmapButtonParentPaint(wxPaintEvent& event) {
    auto* parent = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The paint DC is created before the early return, because a paint handler must create one
    // even when it draws nothing.
    wxPaintDC dc(parent);
    if (!framedButton || framedButton->GetParent() != parent) return;
    const wxRect button = framedButton->GetRect();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The outline grows the button's rectangle by 2 pixels on each side. For example, a button at
    // (10, 20) of size 24×24 gets a rectangle at (8, 18) of size 28×28.
    dc.DrawRectangle(button.x - 2, button.y - 2, button.width + 4, button.height + 4);
}

// Slave address -----------------------------------------------------------------

void _Shell::showSlaveAddress(int address) {
    slaveAddress = address;
    // Writing the field must not count as the user's edit.
    updatingSlaveAddress = true;
    // A negative address leaves the field empty. Otherwise it is shown in hexadecimal, so 80 shows
    // as "0x50".
    slaveAddressText->ChangeValue(address < 0 ? wxString() : wxString::Format("0x%x", address));
    updatingSlaveAddress = false;
}

void _Shell::setSlaveAddressEditing(bool editing) {
    if (!editing) {
        // Leaving edit mode rewrites the field from the stored slaveAddress and puts the caret at
        // the end. The progress display is reset in both directions.
        showSlaveAddress(slaveAddress);
        slaveAddressText->SetInsertionPointEnd();
    }
    changeCommandFlags(COMMAND_FLAG_EDITING_ADDRESS, editing);
    resetProgressDisplay();
}

void _Shell::onSlaveAddressText(wxCommandEvent&) {
    // Any change typed by the user enters edit mode.
    if (updatingSlaveAddress) return;
    setSlaveAddressEditing(true);
}

void _Shell::onSlaveAddressKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        setSlaveAddressEditing(false);
    else
        event.Skip();
}

void _Shell::onSlaveAddressKillFocus(wxFocusEvent& event) {
    long from = 0;
    long to = 0;
    slaveAddressText->GetSelection(&from, &to);
    // Losing focus turns a selection into a caret at the end. Skip lets the default focus handling
    // run.
    if (from != to) slaveAddressText->SetInsertionPointEnd();
    event.Skip();
}

void _Shell::onApplySlaveAddress(wxCommandEvent&) {
    int address = 0;
    // Text that does not parse, or parses above 127, gets the error box.
    if (!parseSlaveAddress(slaveAddressText->GetValue().utf8_string(), address)) {
        showErrorBox(this, _("Slave address must be a 7-bit number."));
    } else if (gui) {
        int mask = 0;
        gui->sigGetPageSelectMask(&mask);
        // An address that shares a bit with the page-select mask is refused. For example, with
        // mask 0x07, 0x51 gives 1 and is warned about, while 0x50 gives 0 and is sent.
        if (address & mask) {
            showWarningBox(this, _("Slave address does not conform to memory page specifications.  Please check "
                                   "the Kestrane Manual for more information."));
        } else {
            gui->sigSetTargetAddress(address);
            gui->flushMessages(false);
        }
    }
    // Editing always ends here, so an invalid or refused entry is replaced by the stored
    // slaveAddress.
    setSlaveAddressEditing(false);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
