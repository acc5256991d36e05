// What the windowing user interface asks of the main frame. Each call does
// nothing while there is no frame (before createMainWindow, after quit, and
// in tests without one).

#include <wx/app.h>
#include <wx/intl.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

void _Gui::frameCreate() {
    shell = new _Shell(nullptr, _Shell::ID_SHELL, _("Kestrane"), wxDefaultPosition, wxSize(900, 650),
                       wxDEFAULT_FRAME_STYLE);
    shell->gui = this;
    wxTheApp->SetTopWindow(shell);
}

wxWindow* _Gui::frameWindow() { return shell; }

void _Gui::frameAppendLogRow(const TransactionLogEntry& entry) {
    if (shell) shell->appendLogRow(entry);
}

void _Gui::frameCommandFlags(unsigned short mask, bool on, bool refresh) {
    if (!shell) return;
    if (refresh)
        shell->changeCommandFlags(mask, on);
    else
        shell->setCommandFlags(mask, on);
}

bool _Gui::frameCommandFlag(unsigned short mask) { return shell && (shell->commandState & mask) != 0; }

void _Gui::frameUpdateCommandStates() {
    if (shell) shell->updateCommandStates();
}

void _Gui::frameStatusBarText(const wxString& text) {
    if (shell) shell->setStatusBarText(text, 0);
}

void _Gui::frameStatusText(const wxString& text) {
    if (shell) shell->setStatusText(text);
}

void _Gui::frameAddAdapterPanel(int index, const DeviceInfo& info) {
    if (shell) shell->addAdapterPanel(index, info);
}

void _Gui::frameRemoveAdapterPanel(int index) {
    if (shell) shell->removeAdapterPanel(index);
}

_AdapterPanel* _Gui::frameFindAdapterPanel(int index) { return shell ? shell->findAdapterPanel(index) : nullptr; }

bool _Gui::frameConfigureAdapter(int index) {
    // The frame shows on the adapter's panel whether it accepted.
    if (shell && shell->findAdapterPanel(index)) return shell->configureAdapter(index);
    return sigConfigureAdapter(index);
}

wxWindow* _Gui::frameAdaptersWindow() { return shell ? shell->adaptersWindow : nullptr; }

void _Gui::frameSetTargetInfo(const wxString& name, const wxString& capacity) {
    if (shell) shell->setTargetInfo(name, capacity);
}

int _Gui::frameBitrateKHz() { return shell ? shell->bitrateKHz : 0; }

void _Gui::frameFillBitrateChoices(DataDeviceMode mode) {
    if (shell) shell->fillBitrateChoices(mode);
}

void _Gui::frameShowAdapterBitrate(int kHz, int index) {
    if (shell) shell->showAdapterBitrate(kHz, index);
}

void _Gui::frameShowSlaveAddress(int address) {
    if (shell) shell->showSlaveAddress(address);
}

void _Gui::frameShowBitrate(int kHz) {
    if (shell) shell->showBitrate(kHz);
}

void _Gui::frameResetProgressDisplay() {
    if (shell) shell->resetProgressDisplay();
}

void _Gui::frameSetGaugeRange(int index, int state, int range) {
    if (shell) shell->setGaugeRange(index, static_cast<DataProgramState>(state), range);
}

void _Gui::frameSetGaugeProgress(int value, int index, const std::string* text, const wxColour& colour) {
    if (shell) shell->setGaugeProgress(value, index, text ? text->c_str() : nullptr, colour);
}

void _Gui::frameOperationFinished() {
    if (shell) shell->operationFinished();
}

void _Gui::frameShowReadData() {
    if (shell) shell->showReadData();
}

void _Gui::frameRefreshNow() {
    if (!shell) return;
    shell->Refresh();
    shell->Update();
    wxTheApp->Yield(true);
}

void _Gui::frameEnable(bool enable) {
    if (shell) shell->Enable(enable);
}

void _Gui::frameDestroy() {
    if (!shell) return;
    // Deferred: the frame may be in one of its own handlers (Quit, close).
    // Its destruction, the last top-level window's, ends the event loop.
    _Shell* frame = shell;
    shell = nullptr;
    dialogParent = nullptr;
    // No progress poll may run on a condemned frame.
    frame->progressTimer.Stop();
    frame->Destroy();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
