/*
 * Offers one adapter per row for a single read and ends the modal loop with the chosen row.
 * setAdapters fills the rows from the adapter records fetched through the gui signal and marks in
 * removedRows the rows with no record. choosable checks those flags, so selection, activation and
 * OK all refuse such rows. The result is the row number, which the caller maps back through the
 * index list it passed; closing, cancelling, or OK with nothing selected give -1.
 */
#include "ui/wx/dialogs/SingleSelect.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "data/DataDeviceInfo.h"
#include "ui/wx/Gui.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// Turns a 16-bit version number into the text shown in the FW and HW columns.
wxString versionText(std::uint16_t version) { return wxString::FromUTF8(data::_::formatVersion(version)); }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(_SingleSelect, wxDialog);

wxBEGIN_EVENT_TABLE(_SingleSelect, wxDialog) EVT_CLOSE(_SingleSelect::onClose)
    EVT_LIST_ITEM_SELECTED(ID_SINGLE_SELECT_LIST, _SingleSelect::onItemSelected)
        EVT_LIST_ITEM_ACTIVATED(ID_SINGLE_SELECT_LIST, _SingleSelect::onItemActivated)
            EVT_BUTTON(ID_SINGLE_SELECT_OK, _SingleSelect::onOk)
                EVT_BUTTON(ID_SINGLE_SELECT_CANCEL, _SingleSelect::onCancel) wxEND_EVENT_TABLE()

                    _SingleSelect::_SingleSelect() = default;

_SingleSelect::_SingleSelect(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                             const wxSize& size, long style) {
    create(parent, id, caption, position, size, style);
}

bool _SingleSelect::create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                           const wxSize& size, long style) {
    adapterList = nullptr;
    okButton = nullptr;
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style, "dialog");
    createControls();
    // Fits the dialog to its controls, then makes that size the minimum.
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void _SingleSelect::createControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC,
                              _("You have multiple adapters selected.\nPlease select one from the list.")),
             0, wxALL, 5);
    adapterList = new wxListCtrl(this, ID_SINGLE_SELECT_LIST, wxDefaultPosition, wxSize(500, 200),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    top->Add(adapterList, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_LEFT | wxALL, 5);
    okButton = new wxButton(this, ID_SINGLE_SELECT_OK, _("&Ok"));
    buttons->Add(okButton, 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_SINGLE_SELECT_CANCEL, _("&Cancel")), 0, wxALL, 5);

    const char* headings[] = {"Dev #", "Type", "FW", "HW", "Serial Number"};
    for (long column = 0; column < 5; ++column)
        insertListColumn(adapterList, column, _(headings[column]), wxLIST_FORMAT_LEFT);
    // Widths come from sample texts sized for each column's content rather than its heading.
    setListColumnWidths(adapterList, {"Adapter #", "Velkin I2C/SPI", "-IN-USE-", "-IN-USE-", "OVxxxx-xxxxxx"});
    attachListResizeHandler(adapterList, true);
    // The result stays -1 until a handler ends the dialog with another value.
    SetReturnCode(-1);
}

void _SingleSelect::setAdapters(const std::vector<int>& indices) {
    adapterList->DeleteAllItems();
    // One flag per row, reset on every call so that flags left from an earlier list never apply.
    removedRows.assign(indices.size(), false);
    okButton->Disable();
    long preselect = -1;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const long row = static_cast<long>(i);
        const data::_::_DataDeviceInfo* info = gui->sigGetAdapterInfo(indices[i]);
        // The first column shows the index one-based: index 0 appears as 1.
        adapterList->InsertItem(row, wxString::Format("%d", indices[i] + 1));
        if (!info) {
            // Removed since the caller collected the indices: nothing to read
            // the description from, and nothing to read with.
            removedRows[i] = true;
            adapterList->SetItem(row, 1, _("Adapter removed"));
            for (long column = 2; column < 5; ++column) adapterList->SetItem(row, column, "-");
            continue;
        }
        adapterList->SetItem(row, 1, wxString::FromUTF8(info->typeName));
        adapterList->SetItem(row, 2, versionText(info->firmwareVersion));
        adapterList->SetItem(row, 3, versionText(info->hardwareVersion));
        adapterList->SetItem(row, 4, wxString::FromUTF8(info->serialNumber));
        // Only the first present adapter is preselected; removed rows are skipped.
        if (preselect < 0) preselect = row;
    }
    // Example: indices {2, 5} with adapter 2 gone give rows "3" (removed) and "6", with row 1
    // preselected, and OK then ends with 1. If every adapter is gone, OK is still enabled but
    // nothing is selected, so it ends with -1.
    if (!indices.empty()) {
        okButton->Enable();
        if (preselect >= 0)
            adapterList->SetItemState(preselect, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    adapterList->SetFocus();
}

wxBitmap _SingleSelect::getBitmapResource(const wxString&) { return wxNullBitmap; }

wxIcon _SingleSelect::getIconResource(const wxString&) { return wxNullIcon; }

// Closing the window counts as cancelling.
void _SingleSelect::onClose(wxCloseEvent&) { EndModal(-1); }

// A removed adapter's row stays in the list but never becomes the result: a
// read would start on an adapter that is gone.
bool _SingleSelect::choosable(long row) const {
    // Rows beyond the flags, such as any before setAdapters has run, are never choosable.
    return row >= 0 && static_cast<std::size_t>(row) < removedRows.size() && !removedRows[row];
}

// Selecting a removed row disables OK; selecting a present one enables it again.
void _SingleSelect::onItemSelected(wxListEvent& event) { okButton->Enable(choosable(event.GetIndex())); }

void _SingleSelect::onItemActivated(wxListEvent& event) {
    if (choosable(event.GetIndex())) EndModal(static_cast<int>(event.GetIndex()));
}

void _SingleSelect::onOk(wxCommandEvent&) {
    const long row = adapterList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A selected removed row leaves the dialog open; with no row selected, row is -1 and the
    // dialog ends as if cancelled.
    if (row >= 0 && !choosable(row)) return;
    EndModal(static_cast<int>(row));
}

void _SingleSelect::onCancel(wxCommandEvent&) { EndModal(-1); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
