#pragma once

#include <string>

#include <wx/control.h>

namespace orvanta::kestrane::gui::ui::wx::_ {

// The progress bar of an adapter panel and of the main frame's Status box,
// painted by hand: a black outline, a gradient bar for value / range, light
// grey for the rest, and a text centred over it. The owner writes the fields
// and then refreshes the gauge.
class _AdapterGauge : public wxControl {
public:
    _AdapterGauge() = default;
    _AdapterGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    bool AcceptsFocus() const override { return false; }

    // Paints the gauge at the given size; the paint handler and tests use it.
    void draw(wxDC& dc, const wxSize& size) const;

    int range = 100;
    int value = 0;
    std::string label;  // UTF-8; empty: no text
    wxColour labelColour = *wxBLACK;

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onSize(wxSizeEvent& event);

    wxDECLARE_DYNAMIC_CLASS(_AdapterGauge);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
