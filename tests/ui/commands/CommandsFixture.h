#pragma once

// The main frame with fake models, for its commands: a folder of its own per
// test for data files, the file dialog answered with a path, and message texts
// compared without the line ends that the box's wrapping adds.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "tests/ui/frame/ShellFixture.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {

namespace fs = std::filesystem;

// The text without CR and LF.
inline std::string flat(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every static text of the window, in window order, one after another (the
// library lays out a dialog's message as one text per line).
inline std::string staticTexts(wxWindow* window) {
    std::string texts;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) texts += label->GetLabel().utf8_string();
        texts += staticTexts(child);
    }
    return texts;
}
inline std::string staticTexts(wxWindow& window) { return staticTexts(&window); }

class CommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        folder = fs::temp_directory_path() / ("kestrane-commands-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        ShellTest::TearDown();
        fs::remove_all(folder);
    }

    // The next file dialog chooses this path. The native chooser takes only a
    // path that can be chosen; `then` runs once it has, before the command
    // goes on (to make the file vanish, say).
    void answerFile(const fs::path& path, std::function<void()> then = {}) {
        modal.answer([path, then](wxDialog& dialog) {
            auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
            chooser.SetPath(path.string());
            // The native chooser takes the path only once it has read the folder.
            for (int wait = 0; wait < 100 && chooser.GetPath() != path.string(); ++wait) yieldFor(10);
            EXPECT_EQ(chooser.GetPath(), path.string());
            if (then) then();
            return wxID_OK;
        });
    }

    // The next text entry (the Fill count) is confirmed with this text.
    void answerCount(const std::string& text, std::string* message = nullptr) {
        modal.answer([text, message](wxDialog& dialog) {
            auto& entry = dynamic_cast<wxTextEntryDialog&>(dialog);
            if (message) *message = flat(staticTexts(entry));
            entry.SetValue(wxString::FromUTF8(text));
            return wxID_OK;
        });
    }

    void command(int id, wxEventType type = wxEVT_BUTTON) {
        wxCommandEvent event(type, id);
        event.SetEventObject(shell);
        shell->GetEventHandler()->ProcessEvent(event);
    }

    void setData(const std::string& bytes) {
        shell->hexEditor->data = bytes;
        shell->hexEditor->notifyDataChanged();
    }
    const std::string& data() const { return shell->hexEditor->data; }

    // The box messages shown so far, flattened.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : modal.shown()) texts.push_back(shown.title + ": " + flat(shown.message));
        return texts;
    }

    fs::path folder;
};

}  // namespace orvanta::kestrane::gui::tests
