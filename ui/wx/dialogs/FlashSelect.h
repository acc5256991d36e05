#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/timer.h>

#include "data/DataFlashInfo.h"
#include "ui/wx/Panel.h"

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace orvanta::kestrane::gui::ui::wx::_ {

// "Select Target Device": the part database as three linked lists, device type
// and manufacturer filtering the part numbers, with the chosen part's
// description and a button that loads more parts from a part file. OK emits the
// part selection; the modal result carries nothing more. The dialog works on
// its own copy of the part list. Main thread only.
class _FlashSelect : public wxDialog, public _Panel {
    wxDECLARE_DYNAMIC_CLASS(_FlashSelect);
    wxDECLARE_EVENT_TABLE();

public:
    using FlashInfo = data::_::_DataFlashInfo;

    enum {
        ID_FLASH_SELECT_DIALOG = 10000,
        ID_FLASH_SELECT_LOAD_PART_FILE = 10001,
        ID_FLASH_SELECT_DEVICE_TYPE = 10002,
        ID_FLASH_SELECT_MANUFACTURER = 10003,
        ID_FLASH_SELECT_PART_NUMBER = 10004,
        ID_FLASH_SELECT_SELECTED_DEVICE = 25007,
    };
    // Both lists' catch-all row; compared, so never translated.
    static constexpr const char* ALL = "All";
    static constexpr int COLUMN_DELAY_MS = 200;

    _FlashSelect();
    _FlashSelect(wxWindow* parent, wxWindowID id = ID_FLASH_SELECT_DIALOG,
                 const wxString& caption = _("Select Target Device"), const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxSize(600, 600),
                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool create(wxWindow* parent, wxWindowID id = ID_FLASH_SELECT_DIALOG,
                const wxString& caption = _("Select Target Device"), const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxSize(600, 600),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void createControls();

    // Takes the part list anew and refills the three lists; each keeps its
    // selected row where that row is still listed.
    void reloadParts();
    // Preselects the part of that name: the row spelt exactly so, else the
    // first whose name matches it ignoring letter case; else nothing changes.
    void selectPart(const std::string& name);
    // The first selected row's text, empty when none is selected.
    static wxString selectedText(wxListCtrl* list);

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    // Points the boxes of the user interface's message drain at a window, and
    // with null back at the main frame. The opener sets it to move its dialog
    // parent; the load of a part file uses it so that its errors come up over
    // this dialog. Unset, the boxes stay where the user interface puts them.
    std::function<void(wxWindow* parent)> setDialogParent;

    wxListCtrl* deviceTypeList = nullptr;
    wxListCtrl* manufacturerList = nullptr;
    wxListCtrl* partList = nullptr;
    wxTextCtrl* selectedDeviceText = nullptr;
    std::vector<FlashInfo> parts;
    int selectedPart = -1;
    wxTimer columnTimer;

private:
    // Rows after "All": the distinct values of `field` over the parts whose
    // `filterField` equals the other list's selection (any, for "All").
    void refillFilter(wxListCtrl* list, std::string FlashInfo::*field, wxListCtrl* other,
                      std::string FlashInfo::*filterField);
    void refillDeviceTypes();
    void refillManufacturers();
    void refillParts();
    // Selects a row without running any of the dialog's handlers.
    void selectSilently(wxListCtrl* list, long row);
    void accept();

    void onSize(wxSizeEvent& event);
    void onDeviceTypeSelected(wxListEvent& event);
    void onManufacturerSelected(wxListEvent& event);
    void onPartSelected(wxListEvent& event);
    void onPartDeselected(wxListEvent& event);
    void onPartActivated(wxListEvent& event);
    void onOk(wxCommandEvent& event);
    void onLoadPartFile(wxCommandEvent& event);
    void onColumnTimer(wxTimerEvent& event);
    void partDeselected();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
