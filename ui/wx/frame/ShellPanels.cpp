// The main frame's adapter panels and progress display: panels added, found,
// configured and removed; gauge ranges, values and texts; the progress tick.

#include <algorithm>

#include <wx/weakref.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// Sets a gauge field; true when that changed it (and the gauge must repaint).
template <typename T, typename V>
bool update(T& field, const V& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void _Shell::addAdapterPanel(int index, const data::_::_DataDeviceInfo& info) {
    resetProgressDisplay();
    Freeze();
    auto* panel = new _AdapterPanel(adaptersWindow, index, info.typeName, info.serialNumber, gui);
    adaptersWindow->Enable();
    storeAdapterPanel(panel);
    adaptersSizer->Add(panel, 0, wxBOTTOM, 10);
    adaptersWindow->FitInside();
    adaptersWindow->SetScrollRate(5, 5);
    Thaw();
}

void _Shell::storeAdapterPanel(_AdapterPanel* panel) {
    adapterPanels.push_back(AdapterPanelPtr(panel, [this](_AdapterPanel* p) { releaseAdapterPanel(p); }));
}

void _Shell::releaseAdapterPanel(_AdapterPanel* panel) {
    if (destroying) return;  // the window tree destroys it with the frame
    // The removal may run inside one of the panel's own handlers: the window
    // goes once that event is done. A weak reference, because the frame may
    // have destroyed it meanwhile.
    panel->Hide();
    wxWeakRef<_AdapterPanel> later(panel);
    CallAfter([later] { delete later.get(); });
}

_AdapterPanel* _Shell::findAdapterPanel(int index) const {
    for (const AdapterPanelPtr& panel : adapterPanels) {
        if (panel->adapterIndex == index) return panel.get();
    }
    return nullptr;
}

void _Shell::eraseAdapterPanel(int index) {
    const auto found = std::find_if(adapterPanels.begin(), adapterPanels.end(),
                                    [index](const AdapterPanelPtr& panel) { return panel->adapterIndex == index; });
    if (found != adapterPanels.end()) adapterPanels.erase(found);
}

void _Shell::removeAdapterPanel(int index) {
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel) return;
    panel->selectCheckBox->SetValue(false);
    adaptersSizer->Hide(panel);
    adaptersSizer->Detach(panel);
    eraseAdapterPanel(index);
    adaptersWindow->FitInside();
    adaptersWindow->Refresh();
    adaptersWindow->Update();
    adaptersWindow->Enable(!adapterPanels.empty());
}

bool _Shell::configureAdapter(int index) {
    _AdapterPanel* panel = findAdapterPanel(index);
    const bool accepted = gui->sigConfigureAdapter(index);
    if (!panel) return accepted;  // callers pass shown adapters only; nothing to show
    if (accepted) {
        panel->Enable(true);
        panel->setConnected(true);
        return true;
    }
    panel->selectCheckBox->SetValue(false);
    panel->setConnected(false);
    panel->bitrateKhz = 0;
    panel->bitrateLabel->SetLabel(wxEmptyString);
    return false;
}

void _Shell::onSelectAll(wxCommandEvent&) { tickUsablePanels(true); }

void _Shell::onSelectNone(wxCommandEvent&) { tickUsablePanels(false); }

void _Shell::tickUsablePanels(bool ticked) {
    // Not a click: the panels' own check-box handling does not run.
    for (const AdapterPanelPtr& panel : adapterPanels) {
        if (panel->removeButton->IsEnabled() && panel->connected) panel->selectCheckBox->SetValue(ticked);
    }
}

void _Shell::setGaugeRange(int index, DataProgramState, int range) {
    if (index == -1) {
        // A negative range is none; the value is clamped into the range
        // wherever it is set.
        if (update(progressGauge->range, std::max(range, 0))) progressGauge->Refresh();
        return;
    }
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel) return;
    _AdapterGauge* gauge = panel->gauge;
    bool changed = update(gauge->range, std::max(range, 0));
    changed |= update(gauge->labelColour, *wxBLACK);
    if (changed) gauge->Refresh();
}

void _Shell::setGaugeProgress(int value, int index, const char* text, const wxColour& colour) {
    if (index == -1) {
        if (update(progressGauge->value, std::clamp(value, 0, progressGauge->range))) progressGauge->Refresh();
        return;
    }
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel) return;
    _AdapterGauge* gauge = panel->gauge;
    bool changed = update(gauge->value, std::min(value < 0 ? gauge->value : value, gauge->range));
    if (text) {
        if (colour.IsOk()) changed |= update(gauge->labelColour, colour);
        changed |= update(gauge->label, text);
    }
    if (changed) gauge->Refresh();
}

void _Shell::resetProgressDisplay() {
    for (const AdapterPanelPtr& panel : adapterPanels) {
        _AdapterGauge* gauge = panel->gauge;
        bool changed = update(gauge->value, std::min(0, gauge->range));
        changed |= update(gauge->label, "");
        if (changed) gauge->Refresh();
    }
    if (update(progressGauge->value, 0)) progressGauge->Refresh();
    statusText->SetLabel(_("Ready."));
}

void _Shell::setStatusText(const wxString& text) { statusText->SetLabel(text); }

void _Shell::setStatusBarText(const wxString& text, int field) { statusBar->SetStatusText(text, field); }

void _Shell::setTargetInfo(const wxString& name, const wxString& capacity) {
    targetText->SetLabel(name);
    capacityText->SetLabel(capacity);
    targetText->GetParent()->Layout();
}

void _Shell::onTimer(wxTimerEvent& event) {
    if (event.GetId() == ID_TIMER_PROGRESS && gui) gui->pollProgress();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
