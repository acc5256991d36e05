#include "tests/ui/support/Screenshot.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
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

bool saveWindowPng(wxWindow* window, const std::string& path)
{
    showAndPaint(window);
    const wxRect area = window->GetScreenRect();
    wxBitmap picture(area.GetWidth(), area.GetHeight(), 24);
    {
        wxMemoryDC memory(picture);
        wxScreenDC screen;
        memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
    }
    return picture.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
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
