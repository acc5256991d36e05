#include <memory>
#include <string>

#include "app/ApplicationMain.h"
#include "app/NoUserInterfaceException.h"
#include "ui/wx/Gui.h"

namespace {

using orvanta::kestrane::gui::app::_::_NoUserInterfaceException;
using orvanta::kestrane::gui::ui::_::_UserInterface;
using orvanta::kestrane::gui::ui::wx::_::_Gui;

// The windowing front end, the program's one kind of user interface. Without
// a display there is nothing to show it on: say so before anything is built.
std::unique_ptr<_UserInterface> makeWindowingInterface() {
    const std::string missing = _Gui::noDisplayMessage();
    if (!missing.empty()) {
        _NoUserInterfaceException error("wx");
        error.message = missing;
        throw error;
    }
    return std::make_unique<_Gui>();
}

}  // namespace

int main(int argc, char** argv) {
    _UserInterface::registerKind("wx", makeWindowingInterface);
    return orvanta::kestrane::gui::app::_::applicationMain(argc, argv);
}
