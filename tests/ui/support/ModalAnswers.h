#pragma once

// Answers modal dialogs and message boxes from a script, so no test waits on a
// window nobody closes. Every ShowModal while an object of this class lives is
// caught before the dialog shows (wxModalDialogHook): it takes the next scripted
// answer, and ShowModal returns that answer's code. A modal dialog with no
// answer left fails the test and is cancelled. Answers not used by the end of
// the object's life fail the test too.
//
//     ModalAnswers modal;
//     modal.answer(wxID_YES);                          // the next box: Yes
//     modal.answer([](wxDialog& d) { ...; return wxID_OK; });  // inspect or fill it
//     ... code that opens them ...
//     EXPECT_EQ(modal.shown().at(0).message, "...");
//
// GuiTest (GuiTest.h) holds one as `modal`.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <wx/modalhook.h>

class wxDialog;

namespace orvanta::kestrane::gui::tests {

class ModalAnswers : public wxModalDialogHook {
public:
    // What one caught dialog showed; message and style only for message boxes.
    struct Shown {
        std::string title;
        std::string message;
        long style = 0;
        std::string className;
    };
    using Answer = std::function<int(wxDialog& dialog)>;

    ModalAnswers();
    ~ModalAnswers() override;

    void answer(int code);
    void answer(Answer handler);

    const std::vector<Shown>& shown() const { return caught; }
    std::size_t unused() const { return answers.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::deque<Answer> answers;
    std::vector<Shown> caught;
};

}  // namespace orvanta::kestrane::gui::tests
