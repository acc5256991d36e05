// The main frame's commands. Every entry of the event table has its handler
// from the start; a handler whose command is not built yet does nothing (a
// window, key or focus event goes on to the library's own handling).

#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

void _Shell::onRead(wxCommandEvent&) {}
void _Shell::onProgramVerify(wxCommandEvent&) {}
void _Shell::onProgram(wxCommandEvent&) {}
void _Shell::onProgramNoErase(wxCommandEvent&) {}
void _Shell::onVerify(wxCommandEvent&) {}
void _Shell::onErase(wxCommandEvent&) {}
void _Shell::onAbort(wxCommandEvent&) {}
void _Shell::onToolRead(wxCommandEvent&) {}
void _Shell::onToolProgramVerify(wxCommandEvent&) {}
void _Shell::onToolProgram(wxCommandEvent&) {}
void _Shell::onToolProgramNoErase(wxCommandEvent&) {}
void _Shell::onToolVerify(wxCommandEvent&) {}
void _Shell::onToolErase(wxCommandEvent&) {}
void _Shell::onToolAbort(wxCommandEvent&) {}
void _Shell::onApplyBitrate(wxCommandEvent&) {}
void _Shell::onResetBitrate(wxCommandEvent&) {}
void _Shell::onBitrateSelected(wxCommandEvent&) {}
void _Shell::onBitrateText(wxCommandEvent&) {}
void _Shell::onSlaveAddressText(wxCommandEvent&) {}
void _Shell::onApplySlaveAddress(wxCommandEvent&) {}
void _Shell::onAllTargetPowerOn(wxCommandEvent&) {}
void _Shell::onAllTargetPowerOff(wxCommandEvent&) {}
void _Shell::onBitrateKey(wxKeyEvent& event) { event.Skip(); }
void _Shell::onSlaveAddressKey(wxKeyEvent& event) { event.Skip(); }
void _Shell::onSlaveAddressKillFocus(wxFocusEvent& event) { event.Skip(); }
void _Shell::onBitmapButtonEnter(wxMouseEvent& event) { event.Skip(); }
void _Shell::onBitmapButtonLeave(wxEvent& event) { event.Skip(); }
void _Shell::onBitmapButtonFocus(wxFocusEvent& event) { event.Skip(); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
