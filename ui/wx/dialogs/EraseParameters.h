#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

class wxRadioButton;
class wxTextCtrl;

namespace orvanta::kestrane::gui::ui::wx::_ {

// "Erase Parameters": the entire part, or a range given by start and length.
// OK checks the range against the part's address space; a bad field is set to
// the nearest accepted value and explained in an error box, and the dialog
// stays open. It closes with OK only on a valid range. No link to the models.
// Main thread only.
class _EraseParameters : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(_EraseParameters);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_ERASE_START = 10000,
        ID_ERASE_LENGTH = 10002,
        ID_ERASE_PARAMETERS_DIALOG = 14000,
        ID_ERASE_ENTIRE_DEVICE = 14001,
        ID_ERASE_ADDRESS_RANGE = 14002,
    };

    _EraseParameters();
    _EraseParameters(wxWindow* parent, wxWindowID id = ID_ERASE_PARAMETERS_DIALOG,
                     const wxString& caption = _("Erase Parameters"), const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxSize(400, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool create(wxWindow* parent, wxWindowID id = ID_ERASE_PARAMETERS_DIALOG,
                const wxString& caption = _("Erase Parameters"), const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    void createControls();

    // The part's address space, end exclusive; the fields start at the first
    // address and the whole length.
    void setDeviceRange(int firstAddress, int endAddress);
    // The chosen range, end exclusive; read after OK.
    int getStart() const;
    int getEnd() const;

    // The field's number (decimal, 0x hexadecimal or 0 octal, the whole text),
    // clamped to 32 bits; -1 for anything else or a negative number.
    static int parseField(const wxTextCtrl* field);
    static void setFieldNumber(wxTextCtrl* field, int number);

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    wxRadioButton* entireDeviceRadio = nullptr;
    wxRadioButton* addressRangeRadio = nullptr;
    wxTextCtrl* startField = nullptr;
    wxTextCtrl* lengthField = nullptr;
    int minStart = 0;
    int maxStart = 0;
    int endAddress = 0;

private:
    // Checks and corrects the fields; throws the first failure.
    void validate();

    void onEntireDevice(wxCommandEvent& event);
    void onAddressRange(wxCommandEvent& event);
    void onStartEnter(wxCommandEvent& event);
    void onLengthEnter(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
