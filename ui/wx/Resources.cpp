#include "ui/wx/Resources.h"

#include <cstring>

// Each picture file defines one `static const char* <name>_xpm[]`; the list
// file names them all.
#include "resources/pictures.inc"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

struct Picture {
    const char* name;
    const char* const* xpm;
};

const Picture pictures[] = {
#define KESTRANE_PICTURE(name, data) {name, data},
    KESTRANE_PICTURES(KESTRANE_PICTURE)
#undef KESTRANE_PICTURE
};

}  // namespace

wxBitmap embeddedBitmap(const std::string& name) {
    for (const Picture& picture : pictures) {
        if (name == picture.name) return wxBitmap(picture.xpm);
    }
    return wxNullBitmap;
}

std::vector<std::string> embeddedBitmapNames() {
    std::vector<std::string> names;
    for (const Picture& picture : pictures) names.push_back(picture.name);
    return names;
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
