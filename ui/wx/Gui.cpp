#include "ui/wx/Gui.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "platform/Clock.h"
#include "ui/wx/SplashScreen.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

_Gui* theGui = nullptr;

const wxColour _Gui::RESULT_COLOUR(128, 8, 4);

_Gui::_Gui() = default;

_Gui::~_Gui() {
    delete splash;
    splash = nullptr;
}

namespace {

// A Yes/No question over the main frame, No the default; true only on Yes.
bool askQuestion(wxWindow* parent, const wxString& text, const wxString& caption) {
    wxMessageDialog box(parent, text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    centreOnPointerDisplay(&box);
    return box.ShowModal() == wxID_YES;
}

}  // namespace

bool _Gui::confirmQuit() {
    return askQuestion(frameWindow(), _("Quit Application - Are you sure?"), _("Quit Kestrane"));
}

bool _Gui::confirmAbort() {
    return askQuestion(frameWindow(), _("There are operations in progress.\nAbort them and Exit?"), _("Flash"));
}

void _Gui::cancelOperations() { sigCancelOperations(); }

void _Gui::quit() {
    // The flash model joins its workers before it asks us to quit; any other
    // way here must not leave a worker writing into the frame's read buffer
    // after the frame is gone. Workers need nothing of the main thread to end.
    if (sigGetRunningCount.num_slots() > 0 && sigGetRunningCount() > 0) {
        if (sigCancelOperations.num_slots() > 0) sigCancelOperations();
        while (sigGetRunningCount() > 0) platform::sleepMilliseconds(5);
    }
    frameDestroy();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
