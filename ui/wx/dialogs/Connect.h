#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

#include "data/DataDeviceInfo.h"
#include "ui/wx/Panel.h"

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

namespace orvanta::kestrane::gui::ui::wx::_ {

// "Add Adapters": lists every attached adapter of both families, probed one by
// one, with the two libraries' required and loaded versions, and returns the
// rows the user chose as copies of their records.
//
// The first refresh starts at the first idle event after the dialog is shown,
// so the dialog is on screen at once and fills row by row. Each row yields to
// the event loop; while a refresh runs, a close request is only noted and the
// refresh ends the dialog after the current row. Main thread only.
class _Connect : public wxDialog, public _Panel {
    wxDECLARE_DYNAMIC_CLASS(_Connect);
    wxDECLARE_EVENT_TABLE();

public:
    using DeviceInfo = data::_::_DataDeviceInfo;

    enum {
        ID_CONNECT_DIALOG = 20000,
        ID_CONNECT_ADAPTER_LIST = 20001,
    };

    _Connect();
    _Connect(wxWindow* parent, wxWindowID id = ID_CONNECT_DIALOG, const wxString& caption = _("Add Adapters"),
             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool create(wxWindow* parent, wxWindowID id = ID_CONNECT_DIALOG, const wxString& caption = _("Add Adapters"),
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void createControls();

    // The required and the loaded version of each library; a library that
    // fails shows its error in red, and an error box unless it is "Unavailable".
    void showLibraryVersions();
    void refreshAdapterList();
    // Copies the selected usable rows into selectedAdapters and ends with OK.
    void addSelectedAdapters();

    bool Show(bool show = true) override;

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    wxStaticText* velkinHeaderLabel = nullptr;
    wxStaticText* velkinLibraryLabel = nullptr;
    wxStaticText* tamselHeaderLabel = nullptr;
    wxStaticText* tamselLibraryLabel = nullptr;
    wxListCtrl* adapterList = nullptr;
    wxButton* addButton = nullptr;
    wxButton* refreshButton = nullptr;
    wxButton* cancelButton = nullptr;
    bool refreshing = false;
    bool closeRequested = false;
    int refreshCountdown = 0;
    std::shared_ptr<const DeviceInfo[]> adapters;
    std::vector<DeviceInfo> selectedAdapters;

private:
    void showLibraryVersion(const char* family, wxStaticText* header, wxStaticText* library);
    // Not in use and opened by the probe: such a row may be selected.
    bool isSelectable(long row) const;

    void onClose(wxCloseEvent& event);
    void onIdle(wxIdleEvent& event);
    void onAdapterSelected(wxListEvent& event);
    void onAdapterActivated(wxListEvent& event);
    void onAdd(wxCommandEvent& event);
    void onRefresh(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);

    int adapterCount = 0;  // records in `adapters`, as the last search answered
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
