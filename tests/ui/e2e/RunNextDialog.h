#pragma once

// Lets the next modal dialog run its own event loop, with a script (the
// user's clicks) run inside it once it is up, for dialogs that a command
// creates on its own stack. The boxes and file dialogs it opens meanwhile,
// and every dialog after it, go to the scripted answers as usual.
//
//     {
//         RunNextDialog run(modal, [](wxDialog& dialog) { click(&dialog, wxID_OK); });
//         ... the command that opens the dialog ...
//     }
//
// A script that leaves the dialog open fails the test and the dialog is
// cancelled, so no test waits on it; so does a dialog that never opens.

#include <functional>

#include <wx/modalhook.h>

namespace orvanta::kestrane::gui::tests {

class ModalAnswers;

class RunNextDialog : public wxModalDialogHook {
public:
    using Script = std::function<void(wxDialog&)>;

    RunNextDialog(ModalAnswers& answers, Script script);
    ~RunNextDialog() override;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    ModalAnswers& answers;
    Script script;
    bool entered = false;
    bool leftOpen = false;
};

}  // namespace orvanta::kestrane::gui::tests
