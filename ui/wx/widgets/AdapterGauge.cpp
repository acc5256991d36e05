#include "ui/wx/widgets/AdapterGauge.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "ui/wx/Resources.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

wxIMPLEMENT_DYNAMIC_CLASS(_AdapterGauge, wxControl);

wxBEGIN_EVENT_TABLE(_AdapterGauge, wxControl) EVT_PAINT(_AdapterGauge::onPaint)
    EVT_ERASE_BACKGROUND(_AdapterGauge::onEraseBackground) EVT_SIZE(_AdapterGauge::onSize) wxEND_EVENT_TABLE()

        _AdapterGauge::_AdapterGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style) {
    Create(parent, id, pos, size, style);
}

bool _AdapterGauge::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // All of it is painted here; GTK keeps nothing drawn outside a paint event.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return wxControl::Create(parent, id, pos, size, style);
}

void _AdapterGauge::draw(wxDC& dc, const wxSize& size) const {
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    dc.SetPen(*wxTRANSPARENT_PEN);

    // The owner should keep value within 0..range; an out-of-range value is
    // drawn clamped rather than as a bar outside the outline.
    const int full = std::max(range, 0);
    const int shown = std::clamp(value, 0, full);
    int bar = 0;
    if (shown != 0 && full != 0) {
        bar = static_cast<int>(static_cast<long long>(w - 2) * shown / full);
        static const wxBitmap gradient = embeddedBitmap("gaugeBar");
        dc.SetBrush(wxBrush(gradient));
        dc.DrawRectangle(1, 1, bar, h - 2);
    }
    dc.SetBrush(wxBrush(wxColour(208, 208, 208)));
    dc.DrawRectangle(bar + 1, 1, w - bar - 2, h - 2);

    if (!label.empty()) {
        const wxString text = wxString::FromUTF8(label);
        wxCoord tw = 0;
        wxCoord th = 0;
        dc.GetTextExtent(text, &tw, &th);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(labelColour);
        dc.DrawText(text, (w - tw) / 2, (h - th + 1) / 2);
    }
}

void _AdapterGauge::onPaint(wxPaintEvent& event) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(GetFont());
    draw(dc, GetClientSize());
    event.Skip();
}

void _AdapterGauge::onEraseBackground(wxEraseEvent&) {
    // Painting covers every pixel; erasing first would only flicker.
}

void _AdapterGauge::onSize(wxSizeEvent&) {
    // GTK reports the new size already in GetSize, so the bar is recomputed
    // on every size event.
    Refresh();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
