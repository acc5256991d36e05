/*
 * Runs the "Add Adapters" dialog. The constructor lays out the controls with every button
 * disabled. Show arms a one-shot countdown, and the next idle event turns it into
 * refreshAdapterList. That call asks the user interface to find and probe the adapters, fills one
 * row at a time and yields between rows. The `refreshing` and `closeRequested` flags let onClose
 * and the refresh agree on who ends the modal loop. Add, a double click or Enter copies the chosen
 * records into selectedAdapters before the dialog ends with wxID_OK.
 */
#include "ui/wx/dialogs/Connect.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "data/Exception.h"
#include "ui/wx/Gui.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

using data::_::_Exception;

// A version number becomes text through the data layer's formatter, read back as UTF-8.
wxString versionText(std::uint16_t version) { return wxString::FromUTF8(data::_::formatVersion(version)); }

wxFont smallFont() { return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Sans"); }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(_Connect, wxDialog);

// The idle handler is what starts the first refresh after Show; the list and button entries route
// to the handlers below.
wxBEGIN_EVENT_TABLE(_Connect, wxDialog) EVT_CLOSE(_Connect::onClose) EVT_IDLE(_Connect::onIdle)
    EVT_LIST_ITEM_SELECTED(ID_CONNECT_ADAPTER_LIST, _Connect::onAdapterSelected)
        EVT_LIST_ITEM_ACTIVATED(ID_CONNECT_ADAPTER_LIST, _Connect::onAdapterActivated)
            EVT_BUTTON(wxID_OPEN, _Connect::onAdd) EVT_BUTTON(wxID_REFRESH, _Connect::onRefresh)
                EVT_BUTTON(wxID_CANCEL, _Connect::onCancel) wxEND_EVENT_TABLE()

                    _Connect::_Connect() = default;

_Connect::_Connect(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style) {
    // create never shows the dialog, so the flags can be reset afterwards without cancelling a
    // refresh that Show would arm.
    create(parent, id, caption, position, size, style);
    refreshing = false;
    closeRequested = false;
    refreshCountdown = 0;
}

bool _Connect::create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                      const wxSize& size, long style) {
    // The control pointers stay null until createControls assigns them.
    velkinHeaderLabel = velkinLibraryLabel = tamselHeaderLabel = tamselLibraryLabel = nullptr;
    adapterList = nullptr;
    addButton = refreshButton = cancelButton = nullptr;
    // Command events from the dialog's children stop at the dialog and do not propagate to its
    // parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style, "dialog");
    createControls();
    // The dialog takes the sizer's minimum size as both its size and its lower limit.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    centreOnPointerDisplay(this);
    return true;
}

void _Connect::createControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Select Programming Adapters:")), 0, wxALL, 5);

    // Two columns: a family title on the left, and on the right the row holding that family's two
    // version labels.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    top->Add(grid, 0, wxLEFT | wxRIGHT, 5);
    auto small = [this](const wxString& text) {
        auto* label = new wxStaticText(this, wxID_STATIC, text);
        label->SetFont(smallFont());
        return label;
    };
    // Builds "( Header xx.xx / DLL xx.xx )" and hands back the two number labels through the
    // reference parameters, so showLibraryVersion can replace the placeholders later.
    auto versionRow = [&](const wxString& title, wxStaticText*& header, wxStaticText*& library) {
        grid->Add(small(title), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        grid->Add(row, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        header = small("xx.xx");
        library = small("xx.xx");
        row->Add(small(_("( Header")), 0, wxRIGHT, 3);
        row->Add(header, 0, wxRIGHT, 3);
        row->Add(small("/"), 0, wxRIGHT, 3);
        row->Add(small(_("DLL")), 0);
        row->Add(5, 5);
        row->Add(library, 0, wxRIGHT, 3);
        row->Add(small(")"), 0);
    };
    versionRow(_("Velkin Software:"), velkinHeaderLabel, velkinLibraryLabel);
    versionRow(_("Tamsel Software:"), tamselHeaderLabel, tamselLibraryLabel);

    // Proportion 1 below gives the list all the extra height when the dialog is resized.
    adapterList = new wxListCtrl(this, ID_CONNECT_ADAPTER_LIST, wxDefaultPosition, wxSize(425, 120),
                                 wxLC_REPORT | wxSUNKEN_BORDER);
    top->Add(adapterList, 1, wxEXPAND | wxALL, 5);

    top->Add(small(_("Tip: Use the control or shift key to select multiple adapters.")), 0, wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    addButton = new wxButton(this, wxID_OPEN, _("&Add"));
    refreshButton = new wxButton(this, wxID_REFRESH, _("&Refresh"));
    cancelButton = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    // The buttons stay disabled until a refresh pass ends.
    for (wxButton* button : {addButton, refreshButton, cancelButton}) {
        buttons->Add(button, 0, wxALL, 5);
        button->Disable();
    }

    const char* headings[] = {"Port", "Type", "FW", "HW", "Serial Number"};
    for (long column = 0; column < 5; ++column)
        insertListColumn(adapterList, column, _(headings[column]), wxLIST_FORMAT_LEFT);
    // Each column's width is taken from the sample text at the same position in this list.
    setListColumnWidths(adapterList, {"--Port--", "-Velkin I2C/SPI-", "-IN-USE-", "-IN-USE-", "-OVMMMM-MMMMMM----"});
    attachListResizeHandler(adapterList, true);
}

void _Connect::showLibraryVersions() {
    showLibraryVersion("Velkin", velkinHeaderLabel, velkinLibraryLabel);
    showLibraryVersion("Tamsel", tamselHeaderLabel, tamselLibraryLabel);
}

void _Connect::showLibraryVersion(const char* family, wxStaticText* header, wxStaticText* library) {
    // The required version comes from the header and cannot fail here; only the query for the
    // loaded library below is expected to throw.
    header->SetLabel(versionText(gui->sigGetRequiredLibraryVersion(family)));
    try {
        library->SetLabel(versionText(gui->sigGetLibraryVersion(family)));
        library->SetForegroundColour(*wxBLACK);
    } catch (const _Exception& error) {
        library->SetLabel(wxString::FromUTF8(error.message));
        library->SetForegroundColour(*wxRED);
        if (error.message != "Unavailable") {
            // A library that is present but refuses to run needs a reinstall,
            // so that case gets its own advice.
            const std::string text =
                error.message == "unable to load library"
                    ? std::string("The ") + family +
                          " library is missing or is not compatible with Kestrane."
                          "  Please revert to the original version of the library shipped with Kestrane"
                    : std::string(family) + " Library: " + error.message;
            // The dialog may not be visible yet when versions are shown, so the box then takes the
            // dialog's parent instead.
            showErrorBox(IsShown() ? this : GetParent(), "%s", text + ".");
        }
    }
    // Labels change width, for example "xx.xx" replaced by a long error message, so the sizers
    // must lay out again.
    Layout();
}

// The check is bounded by adapterCount, not by the array, so it also rejects rows after a search
// that returned fewer records.
bool _Connect::isSelectable(long row) const {
    if (row < 0 || row >= adapterCount) return false;
    const DeviceInfo& info = adapters[row];
    return !info.inUse && info.status != 1;
}

void _Connect::refreshAdapterList() {
    // Set before anything else, so a close request arriving during a yield is vetoed and only
    // recorded.
    refreshing = true;
    wxBeginBusyCursor();
    // A failing refresh must not leave the dialog stuck: with `refreshing` set
    // a close request would only be noted, and Cancel stays disabled.
    try {
        adapterList->DeleteAllItems();
        addButton->Disable();
        refreshButton->Disable();
        cancelButton->Disable();
        adapterList->SetFocus();

        // Zeroed before the search so that, if the search throws, no handler indexes the new array
        // with the old count.
        adapterCount = 0;
        const int count = gui->sigFindAdapters(&adapters);
        // A null array counts as no rows, whatever count the search returned.
        adapterCount = adapters ? count : 0;
        // Only rows shown as IN USE are deducted. With 3 adapters and one of them IN USE, usable
        // is 2 and Add is enabled; an ERROR row still counts.
        int usable = adapterCount;
        bool autoSelected = false;
        for (int row = 0; row < adapterCount; ++row) {
            // The search hands its records out read-only, but the probe is
            // meant to complete them in place: the array itself is not const.
            gui->sigProbeAdapter(const_cast<DeviceInfo*>(&adapters[row]));
            const DeviceInfo& info = adapters[row];
            adapterList->InsertItem(row, wxString::Format("%d", static_cast<int>(info.port)));
            adapterList->SetItem(row, 1, wxString::FromUTF8(info.typeName));
            wxString firmware, hardware;
            if (!info.inUse) {
                firmware = versionText(info.firmwareVersion);
                hardware = versionText(info.hardwareVersion);
            } else if (info.status == 0) {
                firmware = hardware = "IN USE";
                --usable;
            } else {
                firmware = hardware = "ERROR";
            }
            adapterList->SetItem(row, 2, firmware);
            adapterList->SetItem(row, 3, hardware);
            adapterList->SetItem(row, 4, wxString::FromUTF8(info.serialNumber));
            // Only the first selectable row is selected and focused; later rows are left
            // unselected.
            if (!autoSelected && isSelectable(row)) {
                adapterList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                autoSelected = true;
            }
            // Paints the row and lets the user scroll, select or close meanwhile.
            wxTheApp->Yield(true);
            // Any rows left after a close request stay unprobed and unlisted.
            if (closeRequested) break;
        }
        // After a close request the buttons stay disabled, because the dialog is about to end
        // below.
        if (!closeRequested) {
            addButton->Enable(usable != 0);
            refreshButton->Enable();
            cancelButton->Enable();
        }
    } catch (...) {
        refreshButton->Enable();
        cancelButton->Enable();
        wxEndBusyCursor();
        refreshing = false;
        if (closeRequested) EndModal(-1);
        throw;
    }
    wxEndBusyCursor();
    refreshing = false;
    if (closeRequested) EndModal(-1);
}

void _Connect::addSelectedAdapters() {
    selectedAdapters.clear();
    wxBusyCursor busy;
    // GetNextItem from -1 walks every selected row in list order.
    for (long row = adapterList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = adapterList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // In-use rows and rows beyond the last search are skipped, whatever the list shows as
        // selected.
        if (row < adapterCount && !adapters[row].inUse) selectedAdapters.push_back(adapters[row]);
    }
    EndModal(wxID_OK);
}

bool _Connect::Show(bool show) {
    // Only showing arms the first refresh: the end of the modal loop hides
    // the dialog, and a refresh then would run on a dialog that has ended.
    if (show) refreshCountdown = 1;
    return wxDialog::Show(show);
}

wxBitmap _Connect::getBitmapResource(const wxString&) { return wxNullBitmap; }

wxIcon _Connect::getIconResource(const wxString&) { return wxNullIcon; }

// Recorded first, so a running refresh sees the request when its current row's yield returns.
void _Connect::onClose(wxCloseEvent& event) {
    closeRequested = true;
    if (refreshing) {
        // The veto keeps the dialog open; refreshAdapterList ends it with -1 once the loop stops.
        event.Veto();
        return;
    }
    // Straight to -1: the library's own route goes through the Cancel button,
    // which is disabled until the first refresh ends, and would end with
    // wxID_CANCEL instead.
    EndModal(-1);
}

void _Connect::onIdle(wxIdleEvent& event) {
    // The countdown is cleared before the refresh starts, so idle events delivered by the
    // refresh's own yields cannot start a nested refresh.
    if (refreshCountdown != 0) {
        refreshCountdown = 0;
        refreshAdapterList();
    }
    // Skipped so that other idle handlers still run.
    event.Skip();
}

void _Connect::onAdapterSelected(wxListEvent& event) {
    const long row = event.GetIndex();
    // Selecting an in-use, failed or out-of-range row is undone at once, so the user can select
    // only usable rows.
    if (!isSelectable(row)) adapterList->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

void _Connect::onAdapterActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    // Activations that arrive during a refresh or on unusable rows are passed on instead of ending
    // the dialog.
    if (refreshing || row < 0 || row >= adapterCount || adapters[row].inUse) {
        event.Skip();
        return;
    }
    // The activated row is only one of the rows added: every selected usable row is copied.
    addSelectedAdapters();
}

void _Connect::onAdd(wxCommandEvent&) { addSelectedAdapters(); }

void _Connect::onRefresh(wxCommandEvent&) {
    // Only _Exception errors are reported here; any other exception keeps propagating.
    try {
        refreshAdapterList();
    } catch (const _Exception&) {
        wxMessageBox(_("Critical error refreshing list."), _("Error"), wxOK | wxICON_ERROR, this);
    }
}

void _Connect::onCancel(wxCommandEvent&) { EndModal(-1); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
