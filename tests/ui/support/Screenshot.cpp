#include "tests/ui/support/Screenshot.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "tests/ui/support/GuiTest.h"

namespace orvanta::kestrane::gui::tests {

namespace {

void showAndPaint(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    top->Show();
    top->Raise();
    top->Refresh();
    top->Update();
    // The X server maps and exposes the window asynchronously.
    yieldFor(300);
}

}  // namespace

wxImage grabWindow(wxWindow* window)
{
    // Taken from the top-level window's own surface: a screen context on GTK 3
    // keeps giving the first picture it took.
    wxWindow* top = wxGetTopLevelParent(window);
    const wxRect area = window->GetScreenRect();
    const wxPoint offset = area.GetPosition() - top->GetScreenPosition();
    wxBitmap picture(area.GetWidth(), area.GetHeight(), 24);
    {
        wxMemoryDC memory(picture);
        wxWindowDC source(top);
        memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &source, offset.x, offset.y);
    }
    return picture.ConvertToImage();
}

bool saveWindowPng(wxWindow* window, const std::string& path)
{
    showAndPaint(window);
    return grabWindow(window).SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

void saveScreen(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("KESTRANE_SCREENS_DIR");
    if (!folder || !*folder) {
        showAndPaint(window);
        return;
    }
    EXPECT_TRUE(saveWindowPng(window, std::string(folder) + "/" + name + ".png")) << name;
}

}  // namespace orvanta::kestrane::gui::tests
