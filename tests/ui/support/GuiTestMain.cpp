// The main of the GUI tests: GoogleTest first (listing the tests needs no
// display), then wx, started once for the whole run.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include "tests/ui/support/GuiTestApp.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::tests {

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion \"" << condition.utf8_str().data() << "\" in " << function.utf8_str().data()
        << (message.empty() ? std::string() : ": " + std::string(message.utf8_str().data()));
}

namespace {

std::string currentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The toolkit's environment, set before it starts: the program's own, as its
// start-up sets it, and the test display's: windows on the X server that the
// screen grabs read, even when started from a Wayland desktop, and no
// accessibility bus to look for.
void setTestToolkitEnvironment() {
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GTK_A11Y", "none", 1);
    ui::wx::_::setToolkitEnvironment();
}

}  // namespace

bool GuiTestApp::OnInit() {
    // No wxApp::OnInit: GoogleTest has taken the command line already.
    wxInitAllImageHandlers();
    return true;
}

bool GuiTestApp::OnExceptionInMainLoop() {
    ADD_FAILURE() << "exception escaped an event handler: " << currentExceptionText();
    return true;
}

void GuiTestApp::OnUnhandledException() { ADD_FAILURE() << "unhandled exception: " << currentExceptionText(); }

GuiTestApp& guiTestApp() { return static_cast<GuiTestApp&>(*wxTheApp); }

}  // namespace orvanta::kestrane::gui::tests

int main(int argc, char** argv) {
    using orvanta::kestrane::gui::tests::GuiTestApp;
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    orvanta::kestrane::gui::tests::setTestToolkitEnvironment();
    wxApp::SetInstance(new GuiTestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "GUI tests: cannot start wx (is there a display?)\n");
        return 2;
    }
    wxSetAssertHandler(orvanta::kestrane::gui::tests::failOnAssert);
    // An active loop for the whole run: Yield and the windows see one, as they
    // do in the program.
    wxGUIEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    const int result = RUN_ALL_TESTS();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
