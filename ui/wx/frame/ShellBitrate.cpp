// The bit-rate box of the main frame: its choices by bus mode and the rate it
// shows.

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

const char* const spiBitrates[] = {"1000 kHz",  "2000 kHz",  "4000 kHz",  "8000 kHz", "16000 kHz",
                                   "32000 kHz", "40000 kHz", "48000 kHz", "50000 kHz"};
const char* const i2cBitrates[] = {"10 kHz",  "50 kHz",  "100 kHz", "200 kHz", "300 kHz",
                                   "400 kHz", "500 kHz", "600 kHz", "800 kHz"};

}  // namespace

void _Shell::showBitrate(int kHz) {
    const bool shown = (commandState & (COMMAND_FLAG_TARGET | COMMAND_FLAG_ADAPTER_READY)) ==
                       (COMMAND_FLAG_TARGET | COMMAND_FLAG_ADAPTER_READY);
    if (kHz >= 1 && !shown) return;
    updatingBitrate = true;
    if (kHz == 0) kHz = gui ? gui->sigGetMaxBitrate() : 0;
    bitrateKHz = kHz;
    if (kHz < 1) {
        bitrateCombo->SetValue(wxEmptyString);
    } else {
        bitrateText = wxString::Format("%d kHz", kHz);
        if (bitrateCombo->GetValue() != bitrateText) {
            bitrateCombo->SetSelection(bitrateCombo->FindString(bitrateText, true));
            bitrateCombo->SetValue(bitrateText);
        }
    }
    updatingBitrate = false;
}

void _Shell::fillBitrateChoices(DataDeviceMode mode) {
    if (mode == bitrateListMode && bitrateCombo->GetCount() != 0) return;
    bitrateListMode = mode;
    const int maximum = gui ? gui->sigGetMaxBitrate() : 0;
    // Clearing the list empties the box's text: the program's change, which
    // must not start editing (that would lock the adapter panels).
    updatingBitrate = true;
    bitrateCombo->Clear();
    if (mode == DEVICE_MODE_SPI) {
        for (const char* choice : spiBitrates) bitrateCombo->Append(choice);
    } else if (mode == DEVICE_MODE_I2C) {
        for (const char* choice : i2cBitrates) bitrateCombo->Append(choice);
    }
    updatingBitrate = false;
    if (mode != DEVICE_MODE_SPI && mode != DEVICE_MODE_I2C) return;
    showBitrate(maximum);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
