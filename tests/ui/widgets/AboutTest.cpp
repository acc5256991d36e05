/*
 * Checks the about box: a fixed-size dialog that cannot be resized or minimised, centred on its
 * parent frame, showing a 300 x 200 picture and an OK button, with no user interface attached.
 * Because ShowModal would block, the checks run inside a scripted modal answer, which then closes
 * the box with wxID_OK. The Screens test saves the box as about.png.
 */
#include <gtest/gtest.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "tests/ui/support/GuiTest.h"
#include "ui/wx/widgets/About.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_About;

using AboutTest = GuiTest;

TEST_F(AboutTest, FixedSizeBoxCentredOverItsParentClosedByOk) {
    // The frame is made larger than the box, so the centring check compares two clearly different
    // rectangles.
    frame()->SetSize(700, 600);
    modal.answer([&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetSize(), dialog.GetMinSize());
        EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER) || dialog.HasFlag(wxMAXIMIZE_BOX) ||
                     dialog.HasFlag(wxMINIMIZE_BOX));
        EXPECT_TRUE(dialog.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
        const wxPoint centre = dialog.GetRect().GetPosition() + dialog.GetSize() / 2;
        const wxPoint parentCentre = frame()->GetRect().GetPosition() + frame()->GetSize() / 2;
        // The centres may differ by one pixel, which halving an odd width or height can cause.
        EXPECT_LE(std::abs(centre.x - parentCentre.x), 1);
        EXPECT_LE(std::abs(centre.y - parentCentre.y), 1);
        auto* picture = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(wxID_STATIC));
        EXPECT_TRUE(picture && picture->GetBitmap().GetSize() == wxSize(300, 200));
        EXPECT_TRUE(dialog.FindWindow(wxID_OK));
        return wxID_OK;
    });
    _About about(frame(), _About::ID_ABOUT_DIALOG, "About Kestrane");
    EXPECT_EQ(about.gui, nullptr);
    EXPECT_EQ(about.GetName(), "dialog");
    EXPECT_EQ(about.ShowModal(), wxID_OK);
    // The hook caught exactly the dialog under test, recognised by its title.
    EXPECT_EQ(modal.shown().at(0).title, "About Kestrane");
}

using ScreensAbout = GuiTest;

TEST_F(ScreensAbout, AboutBox) {
    auto* about = new _About(frame(), _About::ID_ABOUT_DIALOG, "About Kestrane");
    about->Move(0, 0);
    screen(about, "about");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
