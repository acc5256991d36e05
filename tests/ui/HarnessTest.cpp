// The harness itself: what every window test relies on.

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/TestUserInterface.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using HarnessTest = GuiTest;

// The button must be shown on screen once idle() has run; the click then goes straight through the
// button's own handler, so the bound lambda counts exactly one.
TEST_F(HarnessTest, WindowShowsAndClicksArrive) {
    auto* button = new wxButton(frame(), wxID_ANY, "Press");
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    idle();
    EXPECT_TRUE(button->IsShownOnScreen());
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(clicks, 1);
}

// Whatever ctest passes on: GTK draws on the X server the screen grabs read,
// not on a Wayland desktop the tests were started from, and looks for no
// accessibility bus.
TEST_F(HarnessTest, TheToolkitRunsOnTheTestDisplay) {
    // ctest must set each variable to exactly this value, and EXPECT_STREQ also fails when one is
    // unset; the name is printed so a failure says which one. The display type confirms that
    // wxWidgets really opened the X11 backend.
    const std::pair<const char*, const char*> variables[] = {
        {"GDK_BACKEND", "x11"}, {"NO_AT_BRIDGE", "1"}, {"GTK_A11Y", "none"}};
    for (const auto& [name, value] : variables) EXPECT_STREQ(std::getenv(name), value) << name;
    EXPECT_EQ(wxGetDisplayInfo().type, wxDisplayX11);
}

// Scripted answers are used in order, one per modal dialog: the message dialog gets wxID_NO, the
// message box gets wxID_OK, which wxMessageBox reports in its own code wxOK. modal.shown() records
// each title and message in the same order.
TEST_F(HarnessTest, ModalBoxesTakeTheScriptedAnswer) {
    modal.answer(wxID_NO);
    modal.answer(wxID_OK);
    EXPECT_EQ(wxMessageDialog(frame(), "Go on?", "Question", wxYES_NO).ShowModal(), wxID_NO);
    EXPECT_EQ(wxMessageBox("Done", "Note", wxOK, frame()), wxOK);
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(modal.shown()[0].title, "Question");
    EXPECT_EQ(modal.shown()[0].message, "Go on?");
    EXPECT_EQ(modal.shown()[1].message, "Done");
}

// Each of these must become a nonfatal gtest failure whose text contains the given string: a modal
// dialog with no scripted answer, a wxFAIL_MSG assertion, and an exception thrown from a handler
// run by SafelyProcessEvent.
TEST_F(HarnessTest, FailuresOfTheWindowLibraryFailTheTest) {
    EXPECT_NONFATAL_FAILURE(wxMessageBox("Surprise", "Note", wxOK, frame()), "unexpected modal dialog");
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("broken"), "broken");
    auto* button = new wxButton(frame(), wxID_ANY, "Throw");
    button->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("from a handler"); });
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    EXPECT_NONFATAL_FAILURE(button->GetEventHandler()->SafelyProcessEvent(click), "from a handler");
}

// A 50 ms one-shot timer must fire once during a 150 ms yield, and not again.
TEST_F(HarnessTest, YieldRunsTimersThatFallDue) {
    wxTimer timer;
    int fired = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++fired; });
    timer.StartOnce(50);
    yieldFor(150);
    EXPECT_EQ(fired, 1);
}

// Each signal sent on the interface is logged in models.requests() with its arguments, and each
// answer the fake sends back is logged in ui.events, both in call order.
TEST(FakeModelsTest, AnswersAndReportsBackLikeTheModels) {
    TestUserInterface ui;
    FakeModels models(ui);
    models.adapters = {FakeModels::adapter(1, 1000002)};

    std::shared_ptr<const FakeModels::DeviceInfo[]> found;
    ASSERT_EQ(ui.sigFindAdapters(&found), 1);
    EXPECT_EQ(found[0].serialNumber, "OV0001-000002");
    ui.sigConnectAdapters({found[0]});
    ui.sigSetTargetPower(1, 0);
    ui.sigDisconnectAdapter(0);
    EXPECT_EQ(models.requests(), (std::vector<std::string>{"findAdapters", "connectAdapters OV0001-000002",
                                                           "setTargetPower 1 0", "disconnectAdapter 0"}));
    EXPECT_EQ(ui.events, (std::vector<std::string>{"adapterConnected 0 0 OV0001-000002", "targetPowerChanged 1 0",
                                                   "adapterRemoved 0 OV0001-000002"}));

    // A read phase with total 256 and slot 128, on an adapter not yet done, must first be reported
    // as the start of that phase with its total of 256.
    ui.events.clear();
    models.progress = {{PROGRAM_STATE_READ_BEGIN, 256, 128}};
    ui.adapterDone = {false};
    ui.pollProgress();
    EXPECT_EQ(ui.events.front(), "operationBegin 0 -18 256");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
