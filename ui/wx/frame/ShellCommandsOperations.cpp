// The main frame's operation commands: Program (three variants), Read, Verify,
// Erase and Abort, and the two all-adapter target-power buttons.
//
// Each starter checks, in a fixed order, that the operation makes sense and
// says what is missing in an error box; only a starter that passes every check
// emits anything, marks the frame busy and asks the user interface to begin.

#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/EraseParameters.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

struct ImageTexts {
    const char* noPart;
    const char* noData;
    const char* noAdapter;
};

}  // namespace

// The checks Program and Verify share: a part, data, adapters, and the data
// cut to the part's capacity if the user agrees. The image is the editor's
// settled bytes: a half-typed digit is never programmed.
static bool prepareImage(_Shell* shell, const ImageTexts& texts, std::string& image, std::vector<int>& adapters) {
    image = shell->hexEditor->settledData();
    const long capacity = shell->gui->sigGetCapacity();
    if (capacity == 0) {
        showErrorBox(shell, wxGetTranslation(texts.noPart));
        return false;
    }
    if (image.empty()) {
        showErrorBox(shell, wxGetTranslation(texts.noData));
        return false;
    }
    shell->gui->getSelectedAdapters(adapters);
    if (adapters.empty()) {
        showErrorBox(shell, wxGetTranslation(texts.noAdapter));
        return false;
    }
    if (static_cast<unsigned long>(capacity) < image.size()) {
        if (askOkCancel(shell,
                        _("Data size %d exceeds target memory capacity %ld.\nShould only the first %ld bytes be used?"),
                        static_cast<int>(image.size()), capacity, capacity) != wxID_OK)
            return false;
        image.resize(static_cast<std::size_t>(capacity));
    }
    return true;
}

void _Shell::startProgram(bool noErase, bool verify) {
    if (!gui) return;
    std::string image;
    std::vector<int> adapters;
    if (!prepareImage(
            this,
            {"Please select a Memory device.", "No Data to Program.", "Please select one or more adapters to program."},
            image, adapters))
        return;
    // A part that needs no erase before writing is never erased first.
    if (!gui->sigRequiresEraseBeforeWrite()) noErase = true;
    gui->sigSetDataImage(image);
    operationStarted();
    gui->prepareProgressTracking(std::vector<int>(adapters));
    gui->beginProgram(adapters, 0, static_cast<unsigned int>(image.size()), noErase, verify);
}

void _Shell::onProgramVerify(wxCommandEvent&) { startProgram(false, true); }
void _Shell::onToolProgramVerify(wxCommandEvent&) { startProgram(false, true); }
void _Shell::onProgram(wxCommandEvent&) { startProgram(false, false); }
void _Shell::onToolProgram(wxCommandEvent&) { startProgram(false, false); }
void _Shell::onProgramNoErase(wxCommandEvent&) { startProgram(true, false); }
void _Shell::onToolProgramNoErase(wxCommandEvent&) { startProgram(true, false); }

void _Shell::onVerify(wxCommandEvent&) {
    if (!gui) return;
    std::string image;
    std::vector<int> adapters;
    if (!prepareImage(
            this,
            {"Please select a Flash device.", "No Data to Verify.", "Please select one or more adapters to verify."},
            image, adapters))
        return;
    gui->sigSetDataImage(image);
    gui->prepareProgressTracking(std::vector<int>(adapters));
    operationStarted();
    gui->beginVerify(adapters);
}

void _Shell::onToolVerify(wxCommandEvent& event) { onVerify(event); }

// The part and the ticked adapters that Read and Erase need; false after the
// error box that says which is missing.
static bool partAndAdapters(_Shell* shell, const char* noAdapter, long& capacity, std::vector<int>& adapters) {
    if (!shell->gui) return false;
    capacity = shell->gui->sigGetCapacity();
    if (capacity == 0) {
        showErrorBox(shell, _("Please select a Memory device."));
        return false;
    }
    shell->gui->getSelectedAdapters(adapters);
    if (adapters.empty()) {
        showErrorBox(shell, wxGetTranslation(noAdapter));
        return false;
    }
    return true;
}

void _Shell::onRead(wxCommandEvent&) {
    long capacity = 0;
    std::vector<int> adapters;
    if (!partAndAdapters(this, "Please select an adapter to read.", capacity, adapters)) return;
    const int adapter = adapters.size() == 1 ? adapters.front() : gui->chooseReadAdapter(adapters);
    if (adapter == -1) return;
    readBuffer.clear();
    readBuffer.reserve(static_cast<std::size_t>(capacity));
    gui->prepareProgressTracking(std::vector<int>{adapter});
    operationStarted();
    gui->beginRead(&readBuffer, adapter);
}

void _Shell::onToolRead(wxCommandEvent& event) { onRead(event); }

void _Shell::onErase(wxCommandEvent&) {
    long capacity = 0;
    std::vector<int> adapters;
    if (!partAndAdapters(this, "Please select one or more adapters to erase.", capacity, adapters)) return;
    _EraseParameters dialog(this, _EraseParameters::ID_ERASE_PARAMETERS_DIALOG, _("Erase Parameters"),
                            wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    dialog.setDeviceRange(0, static_cast<int>(capacity));
    if (dialog.ShowModal() != wxID_OK) return;
    const int start = dialog.getStart();
    const int end = dialog.getEnd();
    gui->prepareProgressTracking(std::vector<int>(adapters));
    operationStarted();
    gui->beginErase(static_cast<unsigned int>(start), static_cast<unsigned int>(end), adapters);
}

void _Shell::onToolErase(wxCommandEvent& event) { onErase(event); }

// The busy state ends only when the summary of every adapter has been shown.
void _Shell::onAbort(wxCommandEvent&) {
    if (gui) gui->sigCancelOperations();
}

void _Shell::onToolAbort(wxCommandEvent& event) { onAbort(event); }

// Every connected adapter whose power is not yet as asked, ticked or not.
static void switchAllTargetPower(_Shell* shell, bool on) {
    shell->resetProgressDisplay();
    std::vector<int> adapters;
    for (const _Shell::AdapterPanelPtr& panel : shell->adapterPanels) {
        if (panel->connected && panel->powerOn != on) adapters.push_back(panel->adapterIndex);
    }
    if (!adapters.empty() && shell->gui) shell->gui->setTargetPower(on, adapters);
}

void _Shell::onAllTargetPowerOn(wxCommandEvent&) { switchAllTargetPower(this, true); }
void _Shell::onAllTargetPowerOff(wxCommandEvent&) { switchAllTargetPower(this, false); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
