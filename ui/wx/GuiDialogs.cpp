// The dialogs that the windowing user interface opens for the frame's
// commands: the adapter chooser and the part chooser.

#include <wx/app.h>
#include <wx/intl.h>

#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/Connect.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

constexpr long DIALOG_STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

}  // namespace

void _Gui::addAdapters() {
    _Connect dialog(frameWindow(), _Connect::ID_CONNECT_DIALOG, _("Add Adapters"), wxDefaultPosition, wxDefaultSize,
                    DIALOG_STYLE);
    dialog.gui = this;
    dialog.showLibraryVersions();
    if (dialog.ShowModal() != wxID_OK) return;

    // No command may run while the adapters are opened; the frame comes back
    // on every way out.
    struct Reenable {
        _Gui& gui;
        ~Reenable() { gui.frameEnable(true); }
    } reenable{*this};
    frameEnable(false);
    wxTheApp->Yield(true);  // the dialog leaves the screen
    sigConnectAdapters(dialog.selectedAdapters);
    flushMessages(false);
    showHighestBitrate();
}

void _Gui::choosePart() {
    _FlashSelect dialog(frameWindow(), _FlashSelect::ID_FLASH_SELECT_DIALOG, _("Select Target Device"),
                        wxDefaultPosition, wxSize(600, 600), DIALOG_STYLE);
    dialog.gui = this;
    // Boxes raised while the chooser loads a part file appear over it, and
    // over the main frame again afterwards.
    dialog.setDialogParent = [this](wxWindow* parent) { dialogParent = parent ? parent : frameWindow(); };
    try {
        dialog.reloadParts();
    } catch (const Exception& error) {
        showErrorBox(frameWindow(), _("Critical error:\n\n%s."), error.message);
        return;
    }
    if (!selectedPartName.empty()) dialog.selectPart(selectedPartName);
    // Its OK button selects the part in the flash model.
    dialog.ShowModal();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
