#pragma once

#include <wx/timer.h>

#include <functional>

namespace orvanta::kestrane::gui::ui::wx::_ {

// The hex editor's caret: its blink state only. The editor paints it in its
// own paint handler, where the caret's place follows from the cursor and the
// scroll position of that moment (a platform caret moved before a scroll lands
// a row off on GTK).
//
// Main thread only; the blink timer runs while the data area has the focus.
class _HexCaret : private wxTimer {
public:
    explicit _HexCaret(std::function<void()> blinked);
    ~_HexCaret() override;

    // The data area got or lost the keyboard focus.
    void setFocus(bool focused);
    // The caret moved or changed shape: it shows at once and blinks from now.
    void restart();
    // True while the caret is to be painted.
    bool shown() const { return focused_ && on_; }

private:
    void Notify() override;

    std::function<void()> blinked_;
    bool focused_ = false;
    bool on_ = true;
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
