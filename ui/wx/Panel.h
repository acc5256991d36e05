#pragma once

namespace orvanta::kestrane::gui::ui::wx::_ {

class _Gui;

// The second base of the windows that reach the user interface: they emit its
// signals and call its operations through `gui`, never the models directly.
// Dialogs get it from their opener right after construction; null until then.
class _Panel {
public:
    _Gui* gui = nullptr;  // not owned
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
