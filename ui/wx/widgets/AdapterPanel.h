#pragma once

#include <string>

#include <wx/bmpbuttn.h>
#include <wx/icon.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "ui/wx/Panel.h"
#include "ui/wx/widgets/AdapterGauge.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// One attached adapter in the main window: a check box that selects it for
// operations (labelled index + 1), its type with a target-power button, its
// serial number, a progress gauge, its bit rate and a remove button.
// The owners read and write the fields directly. Main thread only.
class _AdapterPanel : public wxPanel, public _Panel {
public:
    enum {
        ID_ADAPTER_REMOVE = 20001,
        ID_ADAPTER_TYPE = 20002,
        ID_ADAPTER_POWER = 20003,
        ID_ADAPTER_SELECT = 20004,
    };

    _AdapterPanel() = default;
    _AdapterPanel(wxWindow* parent, int adapterIndex, const std::string& typeName, const std::string& serialNumber,
                  _Gui* gui);

    bool create(wxWindow* parent, int adapterIndex, const std::string& typeName, const std::string& serialNumber);

    // Configured for the current target (true) or not: an unconfigured adapter
    // can still be identified and removed.
    void setConnected(bool connected);
    // Enables the controls an operation or a setting being edited must lock;
    // the panel window itself stays enabled. False when nothing changed.
    bool Enable(bool enable = true) override;
    void setPowerState(bool on);

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    int adapterIndex = 0;
    wxStaticText* typeLabel = nullptr;
    wxStaticText* serialLabel = nullptr;
    wxStaticText* bitrateLabel = nullptr;
    wxCheckBox* selectCheckBox = nullptr;
    _AdapterGauge* gauge = nullptr;
    wxBitmapButton* removeButton = nullptr;
    wxBitmapButton* powerButton = nullptr;
    bool powerOn = false;
    bool connected = false;
    int bitrateKhz = 0;
    // The grey frame around the remove button, drawn by the panel's paint
    // handler while the pointer or the focus is on the button.
    bool removeHover = false;

private:
    void createControls();
    void onSelectChanged(wxCommandEvent& event);
    void onRemove(wxCommandEvent& event);
    void onTogglePower(wxCommandEvent& event);
    void onRemoveButtonEnter(wxMouseEvent& event);
    void onRemoveButtonLeave(wxMouseEvent& event);
    void onRemoveButtonSetFocus(wxFocusEvent& event);
    void onRemoveButtonKillFocus(wxFocusEvent& event);
    void onPaint(wxPaintEvent& event);
    void showRemoveHover(bool shown);

    wxDECLARE_DYNAMIC_CLASS(_AdapterPanel);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
