#include "tests/ui/e2e/RunNextDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include "tests/ui/support/ModalAnswers.h"

namespace orvanta::kestrane::gui::tests {

// The hooks are asked newest first: while this one is the only one, the
// dialog it lets through is not answered; once it has, the answers are back
// in front of it for everything else.
RunNextDialog::RunNextDialog(ModalAnswers& answers, Script script) : answers(answers), script(std::move(script)) {
    answers.Unregister();
    Register();
}

RunNextDialog::~RunNextDialog() {
    Unregister();
    if (!entered) answers.Register();
    EXPECT_TRUE(entered) << "the dialog never opened";
    EXPECT_FALSE(leftOpen) << "the user's clicks left the dialog open";
}

int RunNextDialog::Enter(wxDialog* dialog) {
    if (entered) return wxID_NONE;
    entered = true;
    answers.Register();
    dialog->CallAfter([this, dialog] {
        // Idle time as the loop gives it: the adapter chooser fills its list
        // from an idle event.
        for (int round = 0; round < 5; ++round) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        script(*dialog);
        if (dialog->IsModal()) {
            leftOpen = true;
            dialog->EndModal(wxID_CANCEL);
        }
    });
    return wxID_NONE;
}

}  // namespace orvanta::kestrane::gui::tests
