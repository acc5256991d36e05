#pragma once

// The program's pictures, embedded as XPM (resources/, drawn by
// resources/draw_pictures.py). Each window's getBitmapResource answers for its
// own names through this one store.

#include <string>
#include <vector>

#include <wx/bitmap.h>

namespace orvanta::kestrane::gui::ui::wx::_ {

// The picture of that exact name; the null bitmap for any other name.
wxBitmap embeddedBitmap(const std::string& name);

// Every embedded picture's name, for tests.
std::vector<std::string> embeddedBitmapNames();

}  // namespace orvanta::kestrane::gui::ui::wx::_
