// The frame's own commands: New, Quit and closing, Add Adapters, Remove All,
// Choose Target, the manuals and the About box.

#include <wx/listctrl.h>

#include "platform/FileLocations.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/About.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// Where the manual error box sends the user for a PDF reader.
constexpr const char* PDF_READER_URL = "https://pdfreaders.org";

void openManual(const std::string& path) {
    if (platform::openDocument(path)) return;
    showErrorBox(nullptr,
                 "Unable to open the requested PDF file.\n\nA PDF reader such as Acrobat Reader is required.\n"
                 "It can be downloaded for free from this URL:\n\n%s.\n",
                 PDF_READER_URL);
}

}  // namespace

void _Shell::onNew(wxCommandEvent&) {
    if (askYesNo(this, false, _("Clear all data and disconnect from all devices?")) != wxID_YES) return;
    emptyDataBuffer();
    resetProgressDisplay();
    if (gui) gui->removeAllAdapters();
    targetText->SetLabel(wxEmptyString);
    if (gui) gui->sigClearPart();
    resetProgressDisplay();
    showBitrate(0);
    slaveAddress = -1;
    logList->DeleteAllItems();
    if (gui) gui->clearLog();
}

void _Shell::onQuit(wxCommandEvent&) { Close(false); }

void _Shell::onClose(wxCloseEvent& event) {
    if (!gui) {
        event.Skip();
        return;
    }
    if (event.CanVeto()) {
        // The flash model decides: it asks, stops its workers and then has
        // the user interface destroy this frame.
        event.Veto();
        gui->sigRequestQuit();
        return;
    }
    // A close that cannot be refused: no worker may outlive the frame and
    // its read buffer.
    gui->quit();
}

void _Shell::onAddAdapters(wxCommandEvent&) {
    resetProgressDisplay();
    if (gui) gui->addAdapters();
}

void _Shell::onRemoveAllAdapters(wxCommandEvent&) {
    if (!gui) return;
    if (gui->connectedAdapterCount == 0) {
        showWarningBox(this, _("No connections to remove."));
        return;
    }
    if (askYesNo(this, false, _("Are you sure you want to remove all adapters?")) != wxID_YES) return;
    resetProgressDisplay();
    gui->removeAllAdapters();
}

void _Shell::onChooseTarget(wxCommandEvent&) {
    if (gui) gui->choosePart();
}

void _Shell::onToolChooseTarget(wxCommandEvent&) {
    if (gui) gui->choosePart();
}

void _Shell::onManual(wxCommandEvent&) { openManual(platform::productManualPath()); }
void _Shell::onVelkinManual(wxCommandEvent&) { openManual(platform::velkinManualPath()); }
void _Shell::onTamselManual(wxCommandEvent&) { openManual(platform::tamselManualPath()); }

void _Shell::onAbout(wxCommandEvent&) {
    _About about(this, _About::ID_ABOUT_DIALOG, _("About Kestrane"));
    about.ShowModal();
}

void _Shell::onLogoClick(wxCommandEvent&) {
    _About about(this, _About::ID_ABOUT_DIALOG, _("About Kestrane"));
    about.ShowModal();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
