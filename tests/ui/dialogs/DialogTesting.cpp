#include "tests/ui/dialogs/DialogTesting.h"

#include <algorithm>
#include <exception>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>

#include <cstdlib>

#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/ModalAnswers.h"

namespace orvanta::kestrane::gui::tests {

namespace {

// Consulted with the answers unregistered: lets the dialog under test through
// and registers the answers again for whatever that dialog opens.
class LetThrough : public wxModalDialogHook {
public:
    LetThrough(ModalAnswers& answers, wxDialog& dialog) : answers(answers), dialog(dialog) {}

    bool entered = false;

protected:
    int Enter(wxDialog* shown) override {
        if (shown == &dialog && !entered) {
            entered = true;
            answers.Register();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    ModalAnswers& answers;
    wxDialog& dialog;
};

// Lets the first dialog shown through, with the script queued inside its
// loop, and registers the answers again for whatever that dialog opens.
class NextThrough : public wxModalDialogHook {
public:
    NextThrough(ModalAnswers& answers, const std::function<void(wxDialog&)>& script)
        : answers(answers), script(script) {}

    bool entered = false;
    bool leftOpen = false;

protected:
    int Enter(wxDialog* shown) override;
    void Exit(wxDialog*) override {}

private:
    ModalAnswers& answers;
    const std::function<void(wxDialog&)>& script;
};

// The generic box builds its controls only when shown modally; this one
// builds them at once, so it can be shown without a modal loop.
class StillBox : public wxGenericMessageDialog {
public:
    StillBox(wxWindow* parent, const wxString& message, const wxString& caption, long style)
        : wxGenericMessageDialog(parent, message, caption, style) {
        DoCreateMsgdialog();
    }
};

// Idle time as the event loop gives it, outside any yield, so that a handler
// that yields itself (the adapter chooser's refresh) gets to.
void settle() {
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Runs the script from the dialog's loop once it has settled, and ends the
// dialog when the script left it open.
void queueScript(wxDialog& dialog, const std::function<void()>& script, bool& leftOpen) {
    dialog.CallAfter([&dialog, script, &leftOpen] {
        settle();
        try {
            script();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the script threw: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "the script threw";
        }
        if (dialog.IsModal()) {
            leftOpen = true;
            dialog.EndModal(STILL_OPEN);
        }
    });
}

int NextThrough::Enter(wxDialog* shown) {
    if (entered) return wxID_NONE;
    entered = true;
    answers.Register();
    const auto run = [this, shown] { script(*shown); };
    queueScript(*shown, run, leftOpen);
    return wxID_NONE;
}

}  // namespace

int runModal(ModalAnswers& answers, wxDialog& dialog, const std::function<void()>& script) {
    bool leftOpen = false;
    queueScript(dialog, script, leftOpen);
    answers.Unregister();
    LetThrough hook(answers, dialog);
    hook.Register();
    const int result = dialog.ShowModal();
    hook.Unregister();
    if (!hook.entered) answers.Register();
    return leftOpen ? STILL_OPEN : result;
}

bool runNextModal(ModalAnswers& answers, const std::function<void()>& open,
                  const std::function<void(wxDialog&)>& script) {
    answers.Unregister();
    NextThrough hook(answers, script);
    hook.Register();
    open();
    hook.Unregister();
    if (!hook.entered) answers.Register();
    return hook.entered && !hook.leftOpen;
}

void click(wxWindow* parent, int buttonId) {
    auto* button = wxDynamicCast(parent->FindWindow(buttonId), wxButton);
    ASSERT_TRUE(button) << "no button " << buttonId;
    ASSERT_TRUE(button->IsEnabled()) << "button " << buttonId << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, buttonId);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void activate(wxListCtrl* list, long row) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(event);
}

std::vector<std::string> listRows(wxListCtrl* list) {
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        std::string line;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            line += (column ? " | " : "") + list->GetItemText(row, column).utf8_string();
        rows.push_back(line);
    }
    return rows;
}

std::string withoutLineEnds(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char k) { return k == '\r' || k == '\n'; }), text.end());
    return text;
}

void screenWithBox(wxDialog& dialog, const std::string& caption, const std::string& message, long style,
                   const std::string& name) {
    StillBox box(&dialog, wxString::FromUTF8(message), wxString::FromUTF8(caption), style);
    // Over the dialog's lower edge, so the dialog's fields stay in sight.
    const wxRect under = dialog.GetScreenRect();
    box.Move(under.GetLeft() + under.GetWidth() / 4, under.GetBottom() - 40);
    box.Show();
    box.Raise();
    yieldFor(300);
    const wxRect area = under.Union(box.GetScreenRect()).Inflate(10);
    if (const char* folder = std::getenv("KESTRANE_SCREENS_DIR"); folder && *folder) {
        wxBitmap picture(area.GetWidth(), area.GetHeight(), 24);
        {
            wxMemoryDC memory(picture);
            wxScreenDC screen;
            memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
        }
        EXPECT_TRUE(picture.ConvertToImage().SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"),
                                                      wxBITMAP_TYPE_PNG));
    }
    box.Hide();
}

}  // namespace orvanta::kestrane::gui::tests
