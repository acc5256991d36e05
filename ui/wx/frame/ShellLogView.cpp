// The transaction-log view: one row per log entry, and its Clear and Save
// buttons. The log itself belongs to the windowing user interface.

#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include "data/Exception.h"
#include "ui/TransactionLog.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

void _Shell::appendLogRow(const TransactionLogEntry& entry) {
    const long row = logList->GetItemCount();
    logList->append(entry);
    // As if the list had reported the insertion: its column sizing fits the
    // last column again.
    wxListEvent inserted(wxEVT_LIST_INSERT_ITEM, 0);
    logList->GetEventHandler()->ProcessEvent(inserted);
    changeCommandFlags(COMMAND_FLAG_LOG, true);
    // Painting waits for the event loop: the rows of one burst are painted
    // once (a repaint a row cost milliseconds each).
    logList->showRow(row);
}

void _Shell::onClearLog(wxCommandEvent&) {
    logList->DeleteAllItems();
    if (gui) gui->clearLog();
    resetProgressDisplay();
}

void _Shell::onSaveLog(wxCommandEvent&) {
    resetProgressDisplay();
    wxFileDialog dialog(nullptr, _("Save Transaction Log"), wxEmptyString, wxEmptyString,
                        _("Comma Separated Values (*.csv)|*.csv"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    centreOnPointerDisplay(&dialog);
    if (dialog.ShowModal() == wxID_CANCEL) return;
    saveLog(dialog.GetPath().utf8_string());
}

void _Shell::saveLog(const std::string& path) {
    if (!gui) return;
    try {
        ui::_::writeTransactionLog(path, gui->transactionLog);
    } catch (const data::_::_Exception& error) {
        // The log stays as it is and can be saved again.
        showErrorBox(this, "%s", error.message);
    }
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
