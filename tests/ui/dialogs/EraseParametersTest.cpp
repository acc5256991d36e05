/*
 * Drives the erase-range dialog as a user would. Radio picks and Enter are sent as the controls'
 * own events, and OK or Cancel is pressed inside the dialog's real modal loop through runModal.
 * Each test builds a fresh dialog over the frame with a device range and sets the fields. It then
 * reads back the corrected field texts, the error box the harness answered, and the range from
 * getStart and getEnd. A refused OK leaves the dialog open, so runModal ends it and reports
 * STILL_OPEN; an accepted one returns wxID_OK.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/dialogs/EraseParameters.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_EraseParameters;

// SetValue alone sends no event in wxWidgets, so the wxEVT_RADIOBUTTON is sent by hand, with 1 for
// checked, to run the dialog's switching handler.
void choose(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// The event carries the field's current text, as a real Enter does.
void pressEnter(wxTextCtrl* field) {
    wxCommandEvent event(wxEVT_TEXT_ENTER, field->GetId());
    event.SetEventObject(field);
    event.SetString(field->GetValue());
    field->GetEventHandler()->ProcessEvent(event);
}

std::string text(const wxTextCtrl* field) { return field->GetValue().utf8_string(); }

class EraseParametersTest : public GuiTest {
protected:
    // Made on the heap over the frame; a test that makes several calls Destroy and idle() on each
    // before the next.
    _EraseParameters& dialog(int first, int end) {
        auto* made = new _EraseParameters(frame());
        made->setDeviceRange(first, end);
        return *made;
    }
};

TEST_F(EraseParametersTest, StartsAtTheWholePartWithTheFieldsDisabled) {
    _EraseParameters& erase = dialog(0, 256);
    EXPECT_TRUE(erase.entireDeviceRadio->GetValue());
    EXPECT_FALSE(erase.startField->IsEnabled());
    EXPECT_FALSE(erase.lengthField->IsEnabled());
    EXPECT_EQ(text(erase.startField), "0");
    EXPECT_EQ(text(erase.lengthField), "256");

    // Switching enables and disables both fields and keeps their texts.
    choose(erase.addressRangeRadio);
    EXPECT_TRUE(erase.startField->IsEnabled());
    EXPECT_TRUE(erase.lengthField->IsEnabled());
    erase.startField->ChangeValue("0x10");
    choose(erase.entireDeviceRadio);
    EXPECT_FALSE(erase.startField->IsEnabled());
    EXPECT_FALSE(erase.lengthField->IsEnabled());
    EXPECT_EQ(text(erase.startField), "0x10");

    // With the whole part chosen the fields are ignored: the "0x10" left in the start field still
    // gives 0 to 256.
    EXPECT_EQ(runModal(modal, erase, [&] { click(&erase, wxID_OK); }), wxID_OK);
    EXPECT_EQ(erase.getStart(), 0);
    EXPECT_EQ(erase.getEnd(), 256);
}

// One OK over the given fields: accepted with a range, or refused with a
// message, the fields corrected and the focus on the corrected field.
TEST_F(EraseParametersTest, ValidatesTheRangeStepByStep) {
    constexpr const char* START_BELOW = "Start address must be greater than 0, and a valid number.";
    constexpr const char* LENGTH_BELOW = "Length must be greater than 0.";
    // first and end are the device range; entire keeps the whole-part radio; startAfter and
    // lengthAfter are the texts after OK; rangeStart and rangeEnd are checked only when accepted.
    // For example "0x10" and "0x20" give 16 to 16+32=48, "010" is read as octal 8, and "200" with
    // "100" over 256 is cut to 56.
    struct Case {
        int first, end;
        bool entire;
        const char* start;
        const char* length;
        const char* message;  // null: accepted
        const char* startAfter;
        const char* lengthAfter;
        char focus;  // 's' start, 'l' length, 0 not checked
        int rangeStart, rangeEnd;
    } cases[] = {
        {0, 256, false, "0x10", "0x20", nullptr, "16", "32", 0, 16, 48},
        {0, 256, false, "010", "1", nullptr, "8", "1", 0, 8, 9},
        {0, 256, false, " 12", "4", nullptr, "12", "4", 0, 12, 16},
        {0, 256, false, "255", "1", nullptr, "255", "1", 0, 255, 256},
        {0, 256, false, "", "1", START_BELOW, "0", "1", 's', 0, 0},
        {0, 256, false, "abc", "1", START_BELOW, "0", "1", 's', 0, 0},
        {0, 256, false, "-5", "1", START_BELOW, "0", "1", 's', 0, 0},
        {0, 256, false, "12 ", "1", START_BELOW, "0", "1", 's', 0, 0},
        {0, 256, false, "0x", "1", START_BELOW, "0", "1", 's', 0, 0},
        {0, 256, false, "256", "1", "Start address must be less than 255.", "255", "1", 0, 0, 0},
        {0, 256, false, "0", "0", LENGTH_BELOW, "0", "1", 'l', 0, 0},
        {0, 256, false, "0x10", "", LENGTH_BELOW, "16", "1", 'l', 0, 0},
        {0, 256, false, "200", "100",
         "Length must be less than or equal to 56 to fit within the target's address range.", "200", "56", 'l', 0, 0},
        // Too large for 32 bits: taken as the largest int, then refused.
        {0, 256, false, "0", "99999999999",
         "Length must be less than or equal to 256 to fit within the target's address range.", "0", "256", 'l', 0, 0},
        {0, INT_MAX, false, "1", "2147483647",
         "Length must be less than or equal to 2147483646 to fit within the target's address range.", "1", "2147483646",
         'l', 0, 0},
        {0, INT_MAX, false, "2147483646", "1", nullptr, "2147483646", "1", 0, INT_MAX - 1, INT_MAX},
        {10, 5, true, "10", "5", "Start address can't be greater than end address.", "10", "5", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.length);
        _EraseParameters& erase = dialog(c.first, c.end);
        if (!c.entire) choose(erase.addressRangeRadio);
        erase.startField->ChangeValue(c.start);
        erase.lengthField->ChangeValue(c.length);
        // A refused OK shows one error box, and this answer closes it.
        if (c.message) modal.answer(wxID_OK);
        wxWindow* focus = nullptr;
        const int result = runModal(modal, erase, [&] {
            // Focus goes to the radio first, so a field holding focus afterwards was put there by
            // the dialog.
            erase.addressRangeRadio->SetFocus();
            click(&erase, wxID_OK);
            idle();
            // Read after idle processing, so focus changes made in reply to the refusal have
            // landed.
            focus = wxWindow::FindFocus();
        });
        EXPECT_EQ(text(erase.startField), c.startAfter);
        EXPECT_EQ(text(erase.lengthField), c.lengthAfter);
        if (c.message) {
            // A refusal keeps the dialog open, so runModal ends it with STILL_OPEN.
            EXPECT_EQ(result, STILL_OPEN);
            ASSERT_FALSE(modal.shown().empty());
            EXPECT_EQ(modal.shown().back().title, "Error");
            EXPECT_EQ(withoutLineEnds(modal.shown().back().message), c.message);
            if (c.focus) {
                EXPECT_EQ(focus, c.focus == 's' ? erase.startField : erase.lengthField);
            }
        } else {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_EQ(erase.getStart(), c.rangeStart);
            EXPECT_EQ(erase.getEnd(), c.rangeEnd);
        }
        // Destroyed and idled before the next case, so each case starts from a fresh dialog and
        // focus.
        erase.Destroy();
        idle();
    }
}

TEST_F(EraseParametersTest, EnterInEitherFieldValidatesAndACorrectedFieldIsAcceptedNext) {
    _EraseParameters& erase = dialog(0, 256);
    choose(erase.addressRangeRadio);
    erase.startField->ChangeValue("200");
    erase.lengthField->ChangeValue("100");
    modal.answer(wxID_OK);
    // The first Enter is refused and cuts the length to 56 (256 minus 200); the second takes the
    // corrected length, so 200 to 256 is accepted with only the one error box shown.
    const int result = runModal(modal, erase, [&] {
        pressEnter(erase.startField);
        ASSERT_TRUE(erase.IsModal());
        EXPECT_EQ(text(erase.lengthField), "56");
        pressEnter(erase.lengthField);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(erase.getStart(), 200);
    EXPECT_EQ(erase.getEnd(), 256);
}

TEST_F(EraseParametersTest, CancelErasesNothing) {
    _EraseParameters& erase = dialog(0, 256);
    EXPECT_EQ(runModal(modal, erase, [&] { click(&erase, wxID_CANCEL); }), wxID_CANCEL);
}

using ScreensEraseParameters = EraseParametersTest;

TEST_F(ScreensEraseParameters, WithAnErrorBox) {
    // The dialog as the user sees it behind the box of a refused length.
    _EraseParameters& erase = dialog(0, 256);
    choose(erase.addressRangeRadio);
    erase.startField->ChangeValue("200");
    erase.lengthField->ChangeValue("100");
    modal.answer(wxID_OK);
    // The result isn't checked: the script leaves the dialog open behind the box. The box is
    // redrawn from the title, message and style the harness recorded, and the picture is saved
    // only when KESTRANE_SCREENS_DIR is set.
    runModal(modal, erase, [&] {
        click(&erase, wxID_OK);
        yieldFor(300);
        const ModalAnswers::Shown& box = modal.shown().at(0);
        screenWithBox(erase, box.title, box.message, box.style, "erase-parameters");
    });
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
