#pragma once

// Starting and stopping the windowing library for a benchmark that opens
// windows (run it under xvfb-run -a). No wxApp::OnInit: Google Benchmark has
// taken the command line already.

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>

#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::bench {

// False, after one line on standard error, when there is no display.
inline bool startWx(const char* program, char* argv0) {
    // The windows as the program shows them.
    ui::wx::_::setToolkitEnvironment();
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv0, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: cannot start wx (is there a display?)\n", program);
        return false;
    }
    return true;
}

inline void stopWx() {
    wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace orvanta::kestrane::gui::bench
