/*
 * Builds the modal About dialog: create blocks event propagation, creates the window and lays out
 * one vertical column of the splash picture, two text lines, spacers and an OK button, then fits
 * the dialog to that column and centres it.
 */
#include "ui/wx/widgets/About.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/wx/Resources.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

wxIMPLEMENT_DYNAMIC_CLASS(_About, wxDialog);

// OK closes the box through the dialog's own handling of wxID_OK.
wxBEGIN_EVENT_TABLE(_About, wxDialog) wxEND_EVENT_TABLE()

    _About::_About(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                   long style) {
    create(parent, id, caption, pos, size, style);
}

bool _About::create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                    long style) {
    // Set before Create so it holds from the start: command events raised in the dialog stop there
    // instead of reaching the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    createControls();
    // Sizes the dialog to the column and makes that its minimum size.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void _About::createControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    column->Add(
        new wxStaticBitmap(this, wxID_STATIC, getBitmapResource("splash.xpm"), wxDefaultPosition, wxSize(300, 200)), 0,
        wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    column->Add(5, 5, 0, wxALL, 5);
    column->Add(new wxStaticText(this, wxID_STATIC, _("Kestrane - v1.20")), 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(new wxStaticText(this, wxID_STATIC, _("2008-07-18")), 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(5, 5, 0, wxALL, 5);
    column->Add(5, 5, 0, wxALL, 5);
    column->Add(new wxButton(this, wxID_OK, _("&OK")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

wxBitmap _About::getBitmapResource(const wxString& name) {
    // Only the splash picture is known; any other name gives a null bitmap.
    return name == "splash.xpm" ? embeddedBitmap("splash.xpm") : wxNullBitmap;
}

wxIcon _About::getIconResource(const wxString&) { return wxNullIcon; }

}  // namespace orvanta::kestrane::gui::ui::wx::_
