/*
 * Asks which part of the target to erase: the entire device, or a start address and a length typed
 * in decimal, hex or octal. setDeviceRange supplies the bounds and the initial field values. OK
 * and Enter in either field both go through validate. When validation fails, the offending field
 * is rewritten to the nearest allowed value, an error box is shown and the dialog stays open.
 * After OK, getStart and getEnd return the chosen range, with the end as start plus length.
 */
#include "ui/wx/dialogs/EraseParameters.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data/Exception.h"
#include "data/Severity.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

using data::_::_Exception;

// The exception carries error severity; onOk catches it and shows its message.
[[noreturn]] void fail(const wxString& message) { throw _Exception(message.utf8_string(), SEVERITY_ERROR); }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(_EraseParameters, wxDialog);

wxBEGIN_EVENT_TABLE(_EraseParameters, wxDialog)
    EVT_RADIOBUTTON(ID_ERASE_ENTIRE_DEVICE, _EraseParameters::onEntireDevice)
        EVT_RADIOBUTTON(ID_ERASE_ADDRESS_RANGE, _EraseParameters::onAddressRange)
            EVT_TEXT_ENTER(ID_ERASE_START, _EraseParameters::onStartEnter)
                EVT_TEXT_ENTER(ID_ERASE_LENGTH, _EraseParameters::onLengthEnter)
                    EVT_BUTTON(wxID_OK, _EraseParameters::onOk) wxEND_EVENT_TABLE()

                        _EraseParameters::_EraseParameters() = default;

_EraseParameters::_EraseParameters(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
    create(parent, id, caption, position, size, style);
}

bool _EraseParameters::create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
    entireDeviceRadio = addressRangeRadio = nullptr;
    startField = lengthField = nullptr;
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style);
    createControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void _EraseParameters::createControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* heading = new wxStaticText(this, wxID_STATIC, _("Select the extent to erase:"));
    heading->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Sans"));
    top->Add(heading, 0, wxALL, 5);

    // Three rows of three cells, with spacers filling the empty cells so that Start and Length
    // line up under the range option.
    auto* grid = new wxFlexGridSizer(3, 3, 0, 0);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);
    // wxRB_GROUP starts the group that the Address Range button joins, so exactly one of the two
    // is on.
    entireDeviceRadio = new wxRadioButton(this, ID_ERASE_ENTIRE_DEVICE, _("&Entire Device"), wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
    entireDeviceRadio->SetValue(true);
    grid->Add(entireDeviceRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(5, 5);
    grid->Add(5, 5);

    addressRangeRadio = new wxRadioButton(this, ID_ERASE_ADDRESS_RANGE, _("&Address Range:"));
    grid->Add(addressRangeRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Start")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Enter in the field raises a text-enter event, which onStartEnter sends to onOk.
    startField =
        new wxTextCtrl(this, ID_ERASE_START, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    // Both fields are disabled until Address Range is chosen.
    startField->Disable();
    grid->Add(startField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    grid->Add(5, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Length")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    lengthField =
        new wxTextCtrl(this, ID_ERASE_LENGTH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    lengthField->Disable();
    grid->Add(lengthField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALL, 5);
    ok->SetDefault();
}

void _EraseParameters::setDeviceRange(int firstAddress, int end) {
    minStart = firstAddress;
    // In 64 bits: an end of INT_MIN must not wrap round to the top.
    maxStart = static_cast<int>(std::max<std::int64_t>(std::int64_t{end} - 1, INT_MIN));
    endAddress = end;
    setFieldNumber(startField, firstAddress);
    // The length field starts at the end address itself.
    setFieldNumber(lengthField, end);
}

// In range mode a field that cannot be parsed yields -1.
int _EraseParameters::getStart() const { return entireDeviceRadio->GetValue() ? minStart : parseField(startField); }

int _EraseParameters::getEnd() const {
    if (entireDeviceRadio->GetValue()) return endAddress;
    // A validated range ends at endAddress at most, so the sum fits.
    return static_cast<int>(std::int64_t{parseField(startField)} + parseField(lengthField));
}

// strtoll with base 0 accepts "256", "0x100" and "0400" alike. Empty text, trailing characters
// such as "12abc", and negative values all give -1. Values above INT_MAX are clamped to INT_MAX.
int _EraseParameters::parseField(const wxTextCtrl* field) {
    const std::string text = field->GetValue().utf8_string();
    if (text.empty()) return -1;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0') return -1;
    if (value < 0) return -1;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void _EraseParameters::setFieldNumber(wxTextCtrl* field, int number) {
    // ChangeValue, unlike SetValue, does not raise a text-changed event.
    field->ChangeValue(wxString::Format("%d", number));
}

wxBitmap _EraseParameters::getBitmapResource(const wxString&) { return wxNullBitmap; }

wxIcon _EraseParameters::getIconResource(const wxString&) { return wxNullIcon; }

void _EraseParameters::validate() {
    const bool entire = entireDeviceRadio->GetValue();
    if (!entire) {
        const int start = parseField(startField);
        // Example with minStart 0: the text "abc" parses to -1, so the field becomes "0" and
        // validation fails.
        if (start < minStart) {
            setFieldNumber(startField, minStart);
            startField->SetFocus();
            fail(wxString::Format("Start address must be greater than %d, and a valid number.", minStart));
        }
        if (start > maxStart) {
            setFieldNumber(startField, maxStart);
            fail(wxString::Format("Start address must be less than %d.", maxStart));
        }
        // Rewriting normalises the text, so "0x10" becomes "16".
        setFieldNumber(startField, start);

        const int length = parseField(lengthField);
        if (length < 1) {
            setFieldNumber(lengthField, 1);
            lengthField->SetFocus();
            fail("Length must be greater than 0.");
        }
        // The room left in 64 bits: endAddress - start overflows an int once
        // the first address is negative enough.
        const std::int64_t room = std::int64_t{endAddress} - start;
        // Example: endAddress 1024, start 1000, length 50 gives room 24, so the field becomes "24"
        // and validation fails.
        if (length > room) {
            setFieldNumber(lengthField, static_cast<int>(room));
            lengthField->SetFocus();
            fail(wxString::Format("Length must be less than or equal to %ld to fit within the target's address "
                                  "range.",
                                  static_cast<long>(room)));
        }
        setFieldNumber(lengthField, length);
    }
    // This last check covers both modes; for the entire device it fails only when minStart exceeds
    // endAddress.
    const std::int64_t start = entire ? minStart : parseField(startField);
    const std::int64_t end = entire ? std::int64_t{endAddress} : start + parseField(lengthField);
    if (start > end) fail("Start address can't be greater than end address.");
}

// Range fields are disabled, but their text is kept for a later switch back.
void _EraseParameters::onEntireDevice(wxCommandEvent&) {
    startField->Disable();
    lengthField->Disable();
}

void _EraseParameters::onAddressRange(wxCommandEvent&) {
    startField->Enable();
    lengthField->Enable();
}

// Enter in either field acts as OK.
void _EraseParameters::onStartEnter(wxCommandEvent& event) { onOk(event); }

void _EraseParameters::onLengthEnter(wxCommandEvent& event) { onOk(event); }

// On success the dialog ends with wxID_OK; on failure it stays open with the corrected value
// shown.
void _EraseParameters::onOk(wxCommandEvent&) {
    try {
        validate();
    } catch (const _Exception& error) {
        showErrorBox(this, "%s", error.message);
        // Back to the control that last had the focus: the corrected field.
        SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
