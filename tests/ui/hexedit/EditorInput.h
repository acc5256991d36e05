#pragma once

// Driving a real hex editor from a test: its character handler as GTK would
// call it, and a data change by the owner's protocol.

#include <wx/event.h>

#include <string>
#include <utility>

#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {

inline void sendChar(wxHexEditCtrl* editor, int code, bool ctrl = false, bool shift = false) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_uniChar = code < WXK_START ? code : WXK_NONE;
    event.SetControlDown(ctrl);
    event.SetShiftDown(shift);
    event.SetEventObject(editor->dataWindow);
    editor->dataWindow->GetEventHandler()->ProcessEvent(event);
}

// Replaces the whole buffer as an owner does, with the cursor at `at`.
inline void replaceData(wxHexEditCtrl* editor, std::string bytes, int at) {
    editor->discardPendingNibble();
    editor->data = std::move(bytes);
    editor->selecting = false;
    editor->cursor = at;
    editor->notifyDataChanged();
}

}  // namespace orvanta::kestrane::gui::tests
