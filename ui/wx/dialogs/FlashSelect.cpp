/*
 * Runs the target-part picker. reloadParts copies the part list into parts through the gui signal,
 * then rebuilds the manufacturer, device type and part lists in that order, each filter list
 * reading the other's selection. Selecting in a filter list refills the lists that depend on it.
 * Selecting a part looks it up by name in parts to set selectedPart, the description and the OK
 * button. Refills reselect rows through selectSilently, so they do not re-enter these handlers;
 * size events only restart a one-shot timer whose handler refits the columns, and loading a part
 * file ends with a full reload.
 */
#include "ui/wx/dialogs/FlashSelect.h"

#include <algorithm>
#include <set>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gdicmn.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data/Exception.h"
#include "ui/wx/Gui.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

using data::_::_Exception;

// Each filter list holds about a dozen rows at most: a plain scan is enough.
long findRow(wxListCtrl* list, const wxString& text) {
    // Exact, case-sensitive comparison; the first matching row wins, and -1 comes back when none
    // matches.
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row) == text) return row;
    return -1;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(_FlashSelect, wxDialog);

wxBEGIN_EVENT_TABLE(_FlashSelect, wxDialog) EVT_SIZE(_FlashSelect::onSize)
    EVT_LIST_ITEM_SELECTED(ID_FLASH_SELECT_DEVICE_TYPE, _FlashSelect::onDeviceTypeSelected)
        EVT_LIST_ITEM_SELECTED(ID_FLASH_SELECT_MANUFACTURER, _FlashSelect::onManufacturerSelected)
            EVT_LIST_ITEM_SELECTED(ID_FLASH_SELECT_PART_NUMBER, _FlashSelect::onPartSelected)
                EVT_LIST_ITEM_DESELECTED(ID_FLASH_SELECT_PART_NUMBER, _FlashSelect::onPartDeselected)
                    EVT_LIST_ITEM_ACTIVATED(ID_FLASH_SELECT_PART_NUMBER, _FlashSelect::onPartActivated)
                        EVT_BUTTON(wxID_OK, _FlashSelect::onOk)
                            EVT_BUTTON(ID_FLASH_SELECT_LOAD_PART_FILE, _FlashSelect::onLoadPartFile) wxEND_EVENT_TABLE()

                                _FlashSelect::_FlashSelect() = default;

_FlashSelect::_FlashSelect(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                           const wxSize& size, long style) {
    create(parent, id, caption, position, size, style);
}

bool _FlashSelect::create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                          const wxSize& size, long style) {
    deviceTypeList = manufacturerList = partList = nullptr;
    selectedDeviceText = nullptr;
    // Owned before the first size event can start it.
    columnTimer.SetOwner(this, wxID_ANY);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style);
    createControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    deviceTypeList->InsertColumn(0, "Device Type", wxLIST_FORMAT_LEFT);
    manufacturerList->InsertColumn(0, "Manufacturer", wxLIST_FORMAT_LEFT);
    partList->InsertColumn(0, "Part Number", wxLIST_FORMAT_LEFT);
    centreOnPointerDisplay(this);
    // The one-shot timer started by onSize arrives here as a timer event on this dialog, because
    // columnTimer's owner was set to it above.
    Bind(wxEVT_TIMER, &_FlashSelect::onColumnTimer, this, wxID_ANY);
    return true;
}

void _FlashSelect::createControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Select Target Device:")), 0, wxALL, 5);

    // Three columns: the labels fill the first row and the lists the second, which alone grows
    // vertically, while all three columns share extra width.
    auto* grid = new wxFlexGridSizer(3, 0, 5);
    grid->AddGrowableRow(1);
    for (int column = 0; column < 3; ++column) grid->AddGrowableCol(column);
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Device Type:")), 0, wxTOP, 3);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Manufacturer:")), 0, wxTOP, 3);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Part Number:")), 0, wxTOP, 3);
    const long listStyle = wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxSUNKEN_BORDER;
    deviceTypeList = new wxListCtrl(this, ID_FLASH_SELECT_DEVICE_TYPE, wxDefaultPosition, wxSize(120, 300), listStyle);
    manufacturerList =
        new wxListCtrl(this, ID_FLASH_SELECT_MANUFACTURER, wxDefaultPosition, wxSize(120, 300), listStyle);
    partList = new wxListCtrl(this, ID_FLASH_SELECT_PART_NUMBER, wxDefaultPosition, wxSize(140, 300), listStyle);
    for (wxListCtrl* list : {deviceTypeList, manufacturerList, partList}) grid->Add(list, 1, wxEXPAND | wxTOP, 3);

    top->Add(new wxStaticText(this, wxID_STATIC, _("Selected Device:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    selectedDeviceText = new wxTextCtrl(this, ID_FLASH_SELECT_SELECTED_DEVICE, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, wxTE_READONLY);
    top->Add(selectedDeviceText, 0, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    // OK stays disabled until a part row is selected; onPartSelected enables it and partDeselected
    // disables it again.
    ok->Disable();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_FLASH_SELECT_LOAD_PART_FILE, _("Load Part File...")), 0, wxALL, 5);
}

wxString _FlashSelect::selectedText(wxListCtrl* list) {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? wxString() : list->GetItemText(row);
}

void _FlashSelect::selectSilently(wxListCtrl* list, long row) {
    // The generic list reports even a programmatic selection, and the event
    // climbs to the dialog: switching off the dialog's handling stops it there.
    SetEvtHandlerEnabled(false);
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SetEvtHandlerEnabled(true);
}

void _FlashSelect::refillFilter(wxListCtrl* list, std::string FlashInfo::*field, wxListCtrl* other,
                                std::string FlashInfo::*filterField) {
    // An empty selection in the other list counts as All, so the first fill lists every value.
    std::string filter = selectedText(other).utf8_string();
    if (filter.empty()) filter = ALL;
    const wxString previous = selectedText(list);
    // Byte order, as the part database keys are sorted: capitals first.
    std::set<std::string> values;
    for (const FlashInfo& part : parts)
        if (filter == ALL || part.*filterField == filter) values.insert(part.*field);
    list->DeleteAllItems();
    list->InsertItem(0, ALL);
    long row = 1;
    for (const std::string& value : values) list->InsertItem(row++, wxString::FromUTF8(value));
    // Example: a previous selection "X" still among the values comes back at its new row. If the
    // other list's filter dropped "X", or nothing was selected, findRow gives -1 and row 0, All,
    // is selected instead; a found row 0 is All itself.
    long keep = previous.empty() ? -1 : findRow(list, previous);
    selectSilently(list, keep > 0 ? keep : 0);
}

void _FlashSelect::refillDeviceTypes() {
    // Device types narrowed by the selected manufacturer.
    refillFilter(deviceTypeList, &FlashInfo::deviceType, manufacturerList, &FlashInfo::manufacturerName);
}

void _FlashSelect::refillManufacturers() {
    // Manufacturers narrowed by the selected device type.
    refillFilter(manufacturerList, &FlashInfo::manufacturerName, deviceTypeList, &FlashInfo::deviceType);
}

void _FlashSelect::refillParts() {
    const wxString previous = selectedText(partList);
    partList->DeleteAllItems();
    // With no parts the list stays empty and nothing else changes, including selectedPart, the
    // description and the OK button.
    if (parts.empty()) return;
    // Taken as they are: a filter list left with no selected row matches only
    // the parts whose field is empty.
    const std::string manufacturer = selectedText(manufacturerList).utf8_string();
    const std::string type = selectedText(deviceTypeList).utf8_string();
    long keep = -1;
    long row = 0;
    for (const FlashInfo& part : parts) {
        if ((manufacturer == ALL || manufacturer == part.manufacturerName) &&
            (type == ALL || type == part.deviceType)) {
            const wxString name = wxString::FromUTF8(part.deviceName);
            partList->InsertItem(row, name);
            // If the previous name is listed twice, the later row is the one kept.
            if (name == previous) keep = row;
            ++row;
        }
    }
    partList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    // The silent reselect leaves selectedPart, the description and OK as they were; a part that is
    // no longer listed goes through partDeselected instead.
    if (keep >= 0)
        selectSilently(partList, keep);
    else
        partDeselected();
}

void _FlashSelect::reloadParts() {
    // Replaces the dialog's copy of the part list; everything below rebuilds from it.
    gui->sigListParts(&parts);
    // Manufacturers come first, filtered by the device type still selected, then device types
    // filtered by the manufacturer just chosen, then parts filtered by both. On the first call
    // nothing is selected, so both filters read as All.
    refillManufacturers();
    refillDeviceTypes();
    refillParts();
    for (wxListCtrl* list : {manufacturerList, deviceTypeList}) {
        list->SetColumnWidth(0, wxLIST_AUTOSIZE);
        // Keeps each filter list at least as wide as its autosized column plus a few pixels.
        list->SetMinSize(wxSize(list->GetColumnWidth(0) + 7, -1));
    }
    // The description field as wide as the longest description, so that the
    // chosen part's is not cut off; at most half the display wide.
    int widest = 0;
    for (const FlashInfo& part : parts)
        widest = std::max(widest, selectedDeviceText->GetTextExtent(wxString::FromUTF8(part.deviceDescription)).x);
    // Turns the text width into the control width needed to show it. Example: a description 900
    // pixels wide on a 1280-pixel display needs a bit over 900, which the next line caps at 640.
    const int fitting = selectedDeviceText->GetSizeFromTextSize(widest).x;
    selectedDeviceText->SetMinSize(wxSize(std::min(fitting, wxGetDisplaySize().x / 2), -1));
    Layout();
    // Before the dialog is shown it still grows to the new minimum sizes; once shown, only its
    // layout changes.
    if (!IsShown()) GetSizer()->SetSizeHints(this);
    // Stretches each filter column to the width Layout just gave its list.
    for (wxListCtrl* list : {manufacturerList, deviceTypeList}) list->SetColumnWidth(0, list->GetClientSize().x);
}

void _FlashSelect::selectPart(const std::string& name) {
    // Part names are the database's keys, exact byte for byte: of two that
    // differ only in letter case the exact one is meant. Ignoring case is
    // only the fallback for a name remembered in another spelling.
    const wxString wanted = wxString::FromUTF8(name);
    long found = findRow(partList, wanted);
    for (long row = 0; found < 0 && row < partList->GetItemCount(); ++row)
        if (partList->GetItemText(row).CmpNoCase(wanted) == 0) found = row;
    if (found < 0) return;
    const long current = partList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (current >= 0) partList->SetItemState(current, 0, wxLIST_STATE_SELECTED);
    // Unlike selectSilently, this runs with the dialog's handlers enabled.
    partList->SetItemState(found, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

wxBitmap _FlashSelect::getBitmapResource(const wxString&) { return wxNullBitmap; }

wxIcon _FlashSelect::getIconResource(const wxString&) { return wxNullIcon; }

void _FlashSelect::accept() {
    // EndModal only ends the modal loop; the dialog and its lists remain, so the selected part's
    // name can still be read after it.
    EndModal(wxID_OK);
    gui->sigSelectPart(selectedText(partList).utf8_string());
}

void _FlashSelect::partDeselected() {
    // -1 makes onPartActivated ignore activation until a part is found again.
    selectedPart = -1;
    selectedDeviceText->Clear();
    FindWindow(wxID_OK)->Disable();
}

void _FlashSelect::onSize(wxSizeEvent& event) {
    // Each size event restarts the one-shot timer, so a drag that resizes many times refits the
    // columns once, COLUMN_DELAY_MS after the last event.
    columnTimer.StartOnce(COLUMN_DELAY_MS);
    // Skipped so the dialog's default handling still lays out the sizers.
    event.Skip();
}

void _FlashSelect::onDeviceTypeSelected(wxListEvent&) {
    // Only manufacturers are narrowed by device type here; the device type list keeps its rows.
    refillManufacturers();
    refillParts();
}

// The device type list is not refilled when the manufacturer changes; only the part list follows.
void _FlashSelect::onManufacturerSelected(wxListEvent&) { refillParts(); }

void _FlashSelect::onPartSelected(wxListEvent& event) {
    // OK is enabled for any selected row, before and regardless of the name lookup below.
    FindWindow(wxID_OK)->Enable();
    const std::string name = partList->GetItemText(event.GetIndex()).utf8_string();
    selectedPart = -1;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The first part with this exact name is taken; if none matches, selectedPart stays -1 and
        // the description keeps its previous text.
        if (parts[k].deviceName == name) {
            selectedPart = static_cast<int>(k);
            // ChangeValue sets the text without sending a text-change event.
            selectedDeviceText->ChangeValue(wxString::FromUTF8(parts[k].deviceDescription));
            break;
        }
    }
}

void _FlashSelect::onPartDeselected(wxListEvent&) { partDeselected(); }

void _FlashSelect::onPartActivated(wxListEvent&) {
    // Activation accepts only when onPartSelected found the part in parts.
    if (selectedPart != -1) accept();
}

void _FlashSelect::onOk(wxCommandEvent&) { accept(); }

void _FlashSelect::onLoadPartFile(wxCommandEvent&) {
    wxFileDialog chooser(nullptr, "Load Custom Part from File", wxEmptyString, wxEmptyString,
                         "XML file (*.xml)|*.xml|All files|*", wxFD_OPEN | wxFD_CHANGE_DIR);
    centreOnPointerDisplay(&chooser);
    if (chooser.ShowModal() == wxID_CANCEL) return;
    // Boxes of the drain over this dialog while loading, and over the main
    // frame again on every way out.
    struct DialogParentScope {
        explicit DialogParentScope(_FlashSelect& dialog) : dialog(dialog) {
            if (dialog.setDialogParent) dialog.setDialogParent(&dialog);
        }
        ~DialogParentScope() {
            if (dialog.setDialogParent) dialog.setDialogParent(nullptr);
        }
        _FlashSelect& dialog;
    };
    try {
        // Created inside the try, so its destructor restores the parent while an exception
        // unwinds, before the error box below, which is why that box gets this dialog as its
        // parent explicitly.
        DialogParentScope scope(*this);
        gui->sigLoadPartFile(chooser.GetPath().utf8_string());
        // Messages raised by the load are delivered now, while the scope still points their boxes
        // at this dialog.
        gui->flushMessages(false);
    } catch (const _Exception& error) {
        showErrorBox(this, "%s", error.message);
    }
    // Runs after success and failure alike, so the lists show whatever parts the list holds after
    // the load.
    reloadParts();
}

void _FlashSelect::onColumnTimer(wxTimerEvent&) {
    Layout();
    // Before the first reloadParts the lists are empty, and the widths are left alone.
    if (manufacturerList->GetItemCount() == 0) return;
    for (wxListCtrl* list : {manufacturerList, deviceTypeList, partList})
        list->SetColumnWidth(0, list->GetClientSize().x - 1);
    // Scrolls the device type list back to its first row, All.
    deviceTypeList->EnsureVisible(0);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
