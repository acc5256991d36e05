/*
 * Checks the embedded pictures. Every name the windows ask for resolves to a bitmap of the listed
 * size, and the table matches embeddedBitmapNames exactly. Each window's lookup answers for its
 * own names, the panel pictures show their colours on a masked ground, and the program icon comes
 * in 16, 32 and 48 pixels. The Screens test lays out every picture and saves them as pictures.png.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Resources.h"
#include "ui/wx/widgets/About.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;

// One table row: a picture's name and the size embeddedBitmap must return for it.
struct Picture {
    const char* name;
    int width;
    int height;
};

// Every picture the windows ask for by name, at its size.
const Picture pictures[] = {
    {"removeButton", 12, 12},
    {"removeButtonDisabled", 12, 12},
    {"powerButtonOn", 12, 12},
    {"powerButtonOnDisabled", 12, 12},
    {"powerButtonOff", 12, 12},
    {"powerButtonOffDisabled", 12, 12},
    {"gaugeBar", 1, 20},
    {"splash.xpm", 300, 200},
    {"orvanta.xpm", 146, 32},
    {"ovlogo16", 16, 16},
    {"ovlogo32", 32, 32},
    {"ovlogo48", 48, 48},
    {"log_info", 16, 16},
    {"log_warning", 16, 16},
    {"log_error", 16, 16},
    {"tool_select_on.xpm", 32, 32},
    {"tool_select_off.xpm", 32, 32},
    {"tool_read_on.xpm", 32, 32},
    {"tool_read_off.xpm", 32, 32},
    {"tool_progverify_on.xpm", 32, 32},
    {"tool_progverify_off.xpm", 32, 32},
    {"tool_program_on.xpm", 32, 32},
    {"tool_program_off.xpm", 32, 32},
    {"tool_prognoerase_on.xpm", 32, 32},
    {"tool_prognoerase_off.xpm", 32, 32},
    {"tool_verify_on.xpm", 32, 32},
    {"tool_verify_off.xpm", 32, 32},
    {"tool_erase_on.xpm", 32, 32},
    {"tool_erase_off.xpm", 32, 32},
    {"tool_abort_on.xpm", 32, 32},
    {"tool_abort_off.xpm", 32, 32},
    {"rate_enter_on.xpm", 12, 12},
    {"rate_enter_off.xpm", 12, 12},
    {"rate_reset_on.xpm", 12, 12},
    {"rate_reset_off.xpm", 12, 12},
    {"select_all_on.xpm", 12, 12},
    {"select_all_off.xpm", 12, 12},
    {"select_none_on.xpm", 12, 12},
    {"select_none_off.xpm", 12, 12},
    {"power_green_on.xpm", 12, 12},
    {"power_green_off.xpm", 12, 12},
    {"power_black_on.xpm", 12, 12},
    {"power_black_off.xpm", 12, 12},
};

TEST(PicturesTest, EveryNameResolvesAtItsSize) {
    std::set<std::string> expected;
    for (const Picture& p : pictures) {
        const wxBitmap bitmap = w::embeddedBitmap(p.name);
        ASSERT_TRUE(bitmap.IsOk()) << p.name;
        EXPECT_EQ(bitmap.GetSize(), wxSize(p.width, p.height)) << p.name;
        // Collecting the names lets the set comparison below fail on a name missing from the table
        // or from the resources.
        expected.insert(p.name);
    }
    const auto names = w::embeddedBitmapNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    // Names are matched whole: "splash" without its ".xpm" ending resolves to nothing.
    EXPECT_FALSE(w::embeddedBitmap("splash").IsOk());
}

TEST(PicturesTest, EachWindowAnswersForItsOwnNamesOnly) {
    // The panel resolves a panel name, but not the about box's splash picture, and not its own
    // name as an icon. The about box resolves splash.xpm but not the panel's removeButton.
    EXPECT_TRUE(w::_AdapterPanel::getBitmapResource("powerButtonOn").IsOk());
    EXPECT_FALSE(w::_AdapterPanel::getBitmapResource("splash.xpm").IsOk());
    EXPECT_FALSE(w::_AdapterPanel::getIconResource("removeButton").IsOk());
    EXPECT_TRUE(w::_About::getBitmapResource("splash.xpm").IsOk());
    EXPECT_FALSE(w::_About::getBitmapResource("removeButton").IsOk());
}

TEST(PicturesTest, PanelPicturesUseTheirColoursOnATransparentGround) {
    struct Case {
        const char* name;
        unsigned char r, g, b;
    } cases[] = {
        {"removeButton", 0xCE, 0x00, 0x00},  {"removeButtonDisabled", 0xA0, 0xA0, 0xA0},
        {"powerButtonOn", 0x00, 0x66, 0x00}, {"powerButtonOnDisabled", 0x4C, 0x94, 0x4C},
        {"powerButtonOff", 0, 0, 0},         {"powerButtonOffDisabled", 0x4C, 0x4C, 0x4C},
    };
    for (const Case& c : cases) {
        const wxImage image = w::embeddedBitmap(c.name).ConvertToImage();
        // Each picture carries a mask, and the corner (0, 0) is masked, so the picture shows on
        // any background.
        ASSERT_TRUE(image.HasMask()) << c.name;
        EXPECT_TRUE(image.IsTransparent(0, 0)) << c.name;
        // The cross meets in the middle; the power symbol's bar runs through it.
        EXPECT_EQ(wxColour(image.GetRed(6, 5), image.GetGreen(6, 5), image.GetBlue(6, 5)), wxColour(c.r, c.g, c.b))
            << c.name;
    }
    // The gauge bar is a one-pixel-wide column. Its top and bottom rows hold different colours,
    // checked here exactly.
    const wxImage bar = w::embeddedBitmap("gaugeBar").ConvertToImage();
    EXPECT_EQ(wxColour(bar.GetRed(0, 0), bar.GetGreen(0, 0), bar.GetBlue(0, 0)), wxColour(0x6E, 0x78, 0xB6));
    EXPECT_EQ(wxColour(bar.GetRed(0, 19), bar.GetGreen(0, 19), bar.GetBlue(0, 19)), wxColour(0xA1, 0xAA, 0xE4));
}

using IconTest = GuiTest;

TEST_F(IconTest, TheProgramIconComesInThreeSizes) {
    w::setAppIcon(frame());
    const wxIconBundle icons = frame()->GetIcons();
    // Exactly three icons. FALLBACK_NONE makes each size's lookup fail unless an icon of that size
    // is actually present.
    ASSERT_EQ(icons.GetIconCount(), 3u);
    for (int size : {16, 32, 48})
        EXPECT_EQ(icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).GetWidth(), size);
}

using ScreensPictures = GuiTest;

TEST_F(ScreensPictures, AllPictures) {
    wxFrame* window = frame();
    window->SetBackgroundColour(wxColour(236, 236, 236));
    // Eight columns with 6-pixel gaps between them in both directions.
    auto* grid = new wxFlexGridSizer(8, 6, 6);
    for (const Picture& p : pictures) {
        // Pictures 146 or more pixels wide, the logo and the splash, are left out of the grid and
        // added below it.
        if (p.width >= 146) continue;
        grid->Add(new wxStaticBitmap(window, wxID_ANY, w::embeddedBitmap(p.name)), 0, wxALIGN_CENTER);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 8);
    column->Add(new wxStaticBitmap(window, wxID_ANY, w::embeddedBitmap("orvanta.xpm")), 0, wxALL, 8);
    column->Add(new wxStaticBitmap(window, wxID_ANY, w::embeddedBitmap("splash.xpm")), 0, wxALL, 8);
    // SetSizerAndFit shrinks the frame to its contents, so the saved picture holds only the
    // pictures and their margins.
    window->SetSizerAndFit(column);
    screen(window, "pictures");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
