#include "tests/ui/support/Screenshot.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/ui/support/GuiTest.h"

namespace orvanta::kestrane::gui::tests {

namespace {

void showAndPaint(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    top->Show();
    top->Raise();
    top->Refresh();
    top->Update();
    // The X server maps and exposes the window asynchronously.
    yieldFor(300);
}

// One 8-bit colour channel of an X pixel (Xvfb's 24-bit screens and 8 bits a mask).
unsigned char channel(unsigned long pixel, unsigned long mask) {
    return mask ? static_cast<unsigned char>((pixel & mask) >> __builtin_ctzl(mask)) : 0;
}

// The screen's own pixels of an area, read from the X server: unlike the
// window's drawing context this holds what GTK draws itself (a frame's menu bar).
// An empty image when the display cannot be read.
wxImage grabScreenArea(const wxRect& area) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return wxImage();
    XImage* shot =
        XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    wxImage picture;
    if (shot) {
        picture.Create(area.width, area.height, false);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                picture.SetRGB(x, y, channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                               channel(pixel, shot->blue_mask));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return picture;
}

}  // namespace

wxImage grabWindow(wxWindow* window) {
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

wxImage grabScreen(wxWindow* window) {
    showAndPaint(window);
    return grabScreenArea(window->GetScreenRect());
}

bool saveWindowPng(wxWindow* window, const std::string& path) {
    wxImage picture = grabScreen(window);
    if (!picture.IsOk()) picture = grabWindow(window);
    return picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

void saveScreen(wxWindow* window, const std::string& name) {
    const char* folder = std::getenv("KESTRANE_SCREENS_DIR");
    if (!folder || !*folder) {
        showAndPaint(window);
        return;
    }
    EXPECT_TRUE(saveWindowPng(window, std::string(folder) + "/" + name + ".png")) << name;
}

}  // namespace orvanta::kestrane::gui::tests
