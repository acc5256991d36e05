// What the windowing user interface asks of the main frame. Each call does
// nothing while there is no frame.

#include "ui/wx/Gui.h"
#include "ui/wx/GuiCommandFlags.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

void _Gui::frameCreate() {}
wxWindow* _Gui::frameWindow() { return nullptr; }
void _Gui::frameAppendLogRow(const TransactionLogEntry&) {}
void _Gui::frameCommandFlags(unsigned short, bool, bool) {}
bool _Gui::frameCommandFlag(unsigned short) { return false; }
void _Gui::frameUpdateCommandStates() {}
void _Gui::frameStatusBarText(const wxString&) {}
void _Gui::frameStatusText(const wxString&) {}
void _Gui::frameAddAdapterPanel(int, const DeviceInfo&) {}
void _Gui::frameRemoveAdapterPanel(int) {}
_AdapterPanel* _Gui::frameFindAdapterPanel(int) { return nullptr; }
bool _Gui::frameConfigureAdapter(int index) { return sigConfigureAdapter(index); }
int _Gui::frameBitrateKHz() { return 0; }
void _Gui::frameShowBitrate(int) {}
void _Gui::frameResetProgressDisplay() {}
void _Gui::frameSetGaugeRange(int, int, int) {}
void _Gui::frameSetGaugeProgress(int, int, const std::string*, const wxColour&) {}
void _Gui::frameOperationFinished() {}
void _Gui::frameShowReadData() {}
void _Gui::frameRefreshNow() {}
void _Gui::frameEnable(bool) {}
void _Gui::frameDestroy() {}

}  // namespace orvanta::kestrane::gui::ui::wx::_
