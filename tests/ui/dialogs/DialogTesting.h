#pragma once

// Runs a dialog's own modal loop for real, with a test script inside it.
//
// The harness answers every modal dialog before it shows (ModalAnswers); a
// dialog under test must instead run, since it ends itself with EndModal. This
// lets exactly that one dialog through and hands every other box opened
// meanwhile (error boxes, file dialogs) to the answers as usual.
//
//     const int result = runModal(modal, dialog, [&] {
//         click(dialog, wxID_OK);
//         EXPECT_TRUE(dialog.IsModal());
//     });
//
// The script runs once, from the dialog's event loop, after the dialog is shown
// and its idle handlers have run.
// When the script leaves the dialog open, runModal ends it and returns
// STILL_OPEN, so a failing script never hangs the test.

#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxListCtrl;
class wxWindow;

namespace orvanta::kestrane::gui::tests {

class ModalAnswers;

constexpr int STILL_OPEN = -1000;

int runModal(ModalAnswers& answers, wxDialog& dialog, const std::function<void()>& script);

// The same for a dialog that the code under test creates and shows itself:
// `open` runs that code; the first modal dialog it shows runs for real with
// the script inside its loop, every later box goes to the answers. Returns
// false when no dialog was shown or the script left it open (then ended with
// STILL_OPEN).
//
//     runNextModal(modal, [&] { gui.addAdapters(); }, [&](wxDialog& dialog) {
//         click(&dialog, wxID_OPEN);
//     });
bool runNextModal(ModalAnswers& answers, const std::function<void()>& open,
                  const std::function<void(wxDialog&)>& script);

// A button press as the button sends it.
void click(wxWindow* parent, int buttonId);

// A double click or Enter on a list row, as the list reports it.
void activate(wxListCtrl* list, long row);

// Each row's columns joined by " | ".
std::vector<std::string> listRows(wxListCtrl* list);

// A message box's text without line ends: the 400-pixel wrapping adds its own
// after a blank.
std::string withoutLineEnds(std::string text);

// Saves a picture of the dialog with a message box over it, for scripts/screens.
// The harness answers real boxes before they show, so this one draws the box
// it answered (caption, text, icon) as the library's own generic box.
void screenWithBox(wxDialog& dialog, const std::string& caption, const std::string& message, long style,
                   const std::string& name);

}  // namespace orvanta::kestrane::gui::tests
