/*
 * Implements the scripted modal-dialog hook. The constructor registers it and the destructor
 * unregisters it, so it catches ShowModal calls only while the object lives. Enter records what
 * each dialog showed, then takes the oldest answer and returns its code. When no answer is left,
 * or an answer returns wxID_NONE, the test fails and the dialog is cancelled.
 */
#include "tests/ui/support/ModalAnswers.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

namespace orvanta::kestrane::gui::tests {

ModalAnswers::ModalAnswers() { Register(); }

ModalAnswers::~ModalAnswers() {
    Unregister();
    EXPECT_TRUE(answers.empty()) << answers.size() << " scripted dialog answer(s) never used";
}

void ModalAnswers::answer(int code) {
    answers.push_back([code](wxDialog&) { return code; });
}

void ModalAnswers::answer(Answer handler) { answers.push_back(std::move(handler)); }

int ModalAnswers::Enter(wxDialog* dialog) {
    Shown seen;
    seen.title = dialog->GetTitle().utf8_string();
    seen.className = wxString(dialog->GetClassInfo()->GetClassName()).utf8_string();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        seen.message = box->GetMessage().utf8_string();
        seen.style = box->GetMessageDialogStyle();
    }
    caught.push_back(seen);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected modal dialog \"" << seen.title << "\": " << seen.message;
        return wxID_CANCEL;
    }
    // Answers are used first in, first out: the first answer() call serves the first dialog that
    // opens.
    Answer next = std::move(answers.front());
    answers.pop_front();
    const int code = next(*dialog);
    // wxID_NONE would let the dialog run its own modal loop and hang the test.
    EXPECT_NE(code, wxID_NONE) << "a scripted answer must close the dialog";
    return code == wxID_NONE ? wxID_CANCEL : code;
}

void ModalAnswers::Exit(wxDialog*) {}

}  // namespace orvanta::kestrane::gui::tests
