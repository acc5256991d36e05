#pragma once

#include <wx/dialog.h>
#include <wx/icon.h>

#include "ui/wx/Panel.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// The modal About box: the product picture, the name with its version and the
// build date, and OK. It never reaches the user interface (gui stays null).
class _About : public wxDialog, public _Panel {
public:
    static constexpr int ID_ABOUT_DIALOG = 20000;
    static constexpr long STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

    _About() = default;
    _About(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = STYLE);

    bool create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = STYLE);

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

private:
    void createControls();

    wxDECLARE_DYNAMIC_CLASS(_About);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
