// The main frame's adapter panels and progress display: panels added, found,
// configured and removed; gauge ranges, values and texts; the progress tick.

#include <algorithm>

#include <wx/weakref.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// wx asserts on a value outside the gauge's range.
int clampToGauge(int value, const wxGauge* gauge) { return std::clamp(value, 0, std::max(gauge->GetRange(), 0)); }

}  // namespace

void _Shell::addAdapterPanel(int index, const data::_::_DataDeviceInfo& info)
{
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

void _Shell::storeAdapterPanel(_AdapterPanel* panel)
{
    adapterPanels.push_back(AdapterPanelPtr(panel, [this](_AdapterPanel* p) { releaseAdapterPanel(p); }));
}

void _Shell::releaseAdapterPanel(_AdapterPanel* panel)
{
    if (destroying)
        return;  // the window tree destroys it with the frame
    // The removal may run inside one of the panel's own handlers: the window
    // goes once that event is done. A weak reference, because the frame may
    // have destroyed it meanwhile.
    panel->Hide();
    wxWeakRef<_AdapterPanel> later(panel);
    CallAfter([later] { delete later.get(); });
}

_AdapterPanel* _Shell::findAdapterPanel(int index) const
{
    for (const AdapterPanelPtr& panel : adapterPanels) {
        if (panel->adapterIndex == index)
            return panel.get();
    }
    return nullptr;
}

void _Shell::eraseAdapterPanel(int index)
{
    const auto found = std::find_if(adapterPanels.begin(), adapterPanels.end(),
                                    [index](const AdapterPanelPtr& panel) { return panel->adapterIndex == index; });
    if (found != adapterPanels.end())
        adapterPanels.erase(found);
}

void _Shell::removeAdapterPanel(int index)
{
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel)
        return;
    panel->selectCheckBox->SetValue(false);
    adaptersSizer->Hide(panel);
    adaptersSizer->Detach(panel);
    eraseAdapterPanel(index);
    adaptersWindow->FitInside();
    adaptersWindow->Refresh();
    adaptersWindow->Update();
    adaptersWindow->Enable(!adapterPanels.empty());
}

bool _Shell::configureAdapter(int index)
{
    _AdapterPanel* panel = findAdapterPanel(index);
    if (gui->sigConfigureAdapter(index)) {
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

void _Shell::onSelectAll(wxCommandEvent&)
{
    for (const AdapterPanelPtr& panel : adapterPanels) {
        if (panel->removeButton->IsEnabled() && panel->connected)
            panel->selectCheckBox->SetValue(true);
    }
}

void _Shell::onSelectNone(wxCommandEvent&)
{
    for (const AdapterPanelPtr& panel : adapterPanels) {
        if (panel->removeButton->IsEnabled() && panel->connected)
            panel->selectCheckBox->SetValue(false);
    }
}

void _Shell::setGaugeRange(int index, DataProgramState, int range)
{
    if (index == -1) {
        // The overall gauge's range is taken as given; its value is clamped
        // into it wherever it is set.
        progressGauge->SetRange(std::max(range, 0));
        return;
    }
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel)
        return;
    _AdapterGauge* gauge = panel->gauge;
    bool changed = false;
    const int newRange = std::max(range, 0);
    if (gauge->range != newRange) {
        gauge->range = newRange;
        changed = true;
    }
    if (gauge->labelColour != *wxBLACK) {
        gauge->labelColour = *wxBLACK;
        changed = true;
    }
    if (changed)
        gauge->Refresh();
}

void _Shell::setGaugeProgress(int value, int index, const char* text, const wxColour& colour)
{
    if (index == -1) {
        progressGauge->SetValue(clampToGauge(value, progressGauge));
        return;
    }
    _AdapterPanel* panel = findAdapterPanel(index);
    if (!panel)
        return;
    _AdapterGauge* gauge = panel->gauge;
    bool changed = false;
    const int newValue = std::min(value < 0 ? gauge->value : value, gauge->range);
    if (gauge->value != newValue) {
        gauge->value = newValue;
        changed = true;
    }
    if (text) {
        if (colour.IsOk() && colour != gauge->labelColour) {
            gauge->labelColour = colour;
            changed = true;
        }
        if (gauge->label != text) {
            gauge->label = text;
            changed = true;
        }
    }
    if (changed)
        gauge->Refresh();
}

void _Shell::resetProgressDisplay()
{
    for (const AdapterPanelPtr& panel : adapterPanels) {
        _AdapterGauge* gauge = panel->gauge;
        const int newValue = std::min(0, gauge->range);
        if (gauge->value != newValue || !gauge->label.empty()) {
            gauge->value = newValue;
            gauge->label.clear();
            gauge->Refresh();
        }
    }
    progressGauge->SetValue(clampToGauge(0, progressGauge));
    statusText->SetLabel(_("Ready."));
}

void _Shell::setStatusText(const wxString& text) { statusText->SetLabel(text); }

void _Shell::setStatusBarText(const wxString& text, int field) { statusBar->SetStatusText(text, field); }

void _Shell::setTargetInfo(const wxString& name, const wxString& capacity)
{
    targetText->SetLabel(name);
    capacityText->SetLabel(capacity);
    targetText->GetParent()->Layout();
}

void _Shell::onTimer(wxTimerEvent& event)
{
    if (event.GetId() == ID_TIMER_PROGRESS && gui)
        gui->pollProgress();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
