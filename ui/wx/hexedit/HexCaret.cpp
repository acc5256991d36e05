/*
 * Keeps the caret's blink phase on a private timer: focus starts or stops it, restart shows the
 * caret at once and re-arms it at the desktop period, and each tick flips the phase and calls the
 * owner's callback.
 */
#include "ui/wx/hexedit/HexCaret.h"

#include <wx/window.h>
#include <wx/caret.h>

#include <utility>

namespace orvanta::kestrane::gui::ui::wx::_ {

_HexCaret::_HexCaret(std::function<void()> blinked) : blinked_(std::move(blinked)) {}

_HexCaret::~_HexCaret() { Stop(); }

void _HexCaret::setFocus(bool focused) {
    focused_ = focused;
    if (focused)
        restart();
    else
        Stop();
}

void _HexCaret::restart() {
    on_ = true;
    if (!focused_) return;
    // The desktop's blink period; 0 or less means a steady caret.
    const int period = wxCaret::GetBlinkTime();
    if (period > 0)
        Start(period);
    else
        Stop();
}

void _HexCaret::Notify() {
    on_ = !on_;
    if (blinked_) blinked_();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
