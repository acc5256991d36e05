#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

#include "ui/wx/Panel.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace orvanta::kestrane::gui::ui::wx::_ {

// "Select an Adapter to Read": one row per connected adapter offered, the first
// present one preselected. The modal result is the chosen row, or -1 for none.
// Main thread only.
class _SingleSelect : public wxDialog, public _Panel {
    wxDECLARE_DYNAMIC_CLASS(_SingleSelect);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_SINGLE_SELECT_DIALOG = 10000,
        ID_SINGLE_SELECT_LIST = 10001,
        ID_SINGLE_SELECT_OK = 10002,
        ID_SINGLE_SELECT_CANCEL = 10003,
    };

    _SingleSelect();
    _SingleSelect(wxWindow* parent, wxWindowID id = ID_SINGLE_SELECT_DIALOG,
                  const wxString& caption = _("Select an Adapter to Read"), const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxSize(400, 300),
                  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool create(wxWindow* parent, wxWindowID id = ID_SINGLE_SELECT_DIALOG,
                const wxString& caption = _("Select an Adapter to Read"), const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void createControls();

    // One row per adapter index, in order. An adapter removed meanwhile (no
    // record any more) keeps its row, which says so and cannot be chosen.
    void setAdapters(const std::vector<int>& indices);

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    wxListCtrl* adapterList = nullptr;
    wxButton* okButton = nullptr;

private:
    std::vector<bool> removedRows;

    bool choosable(long row) const;
    void onClose(wxCloseEvent& event);
    void onItemSelected(wxListEvent& event);
    void onItemActivated(wxListEvent& event);
    void onOk(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
