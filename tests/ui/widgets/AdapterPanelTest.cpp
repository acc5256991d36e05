/*
 * Tests the adapter panel and its progress gauge. The panel tests cover the initial texts, which
 * controls are enabled in each enabling and connection state, the power and remove buttons, and
 * the hover frame. Each panel is built on the fixture's frame with a TestUserInterface, and its
 * recorded events and the FakeModels' requests show what the panel sent. Events go straight to the
 * controls' handlers instead of through simulated input. The gauge is drawn into a memory bitmap
 * with no window, and the Screens tests save pictures of the panel's states and the gauge's
 * values.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/Screenshot.h"
#include "tests/ui/support/TestUserInterface.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_AdapterGauge;
using ui::wx::_::_AdapterPanel;

// Reads one pixel as a wxColour, so it can be compared with EXPECT_EQ and printed on failure.
wxColour pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The colour at the symbol's bar: black when off, green when on.
wxColour powerPicture(const _AdapterPanel& panel) {
    // Pixel (6, 5) of the 12 x 12 button picture lies on the power symbol's bar, the same point
    // PicturesTest checks.
    return pixel(panel.powerButton->GetBitmapLabel().ConvertToImage(), 6, 5);
}

void click(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    // A check box click is sent as unchecked (0); a new panel starts selected, so this clears its
    // check box.
    if (type == wxEVT_CHECKBOX) event.SetInt(0);
    // The event is processed synchronously through the control's handler chain, so the panel has
    // finished reacting when click returns.
    control->GetEventHandler()->ProcessEvent(event);
}

class AdapterPanelTest : public GuiTest {
protected:
    _AdapterPanel* makePanel(int index = 0) {
        auto* panel = new _AdapterPanel(frame(), index, "Velkin I2C/SPI", "OV0001-000002", &ui);
        // Delivers whatever the panel queued while it was built, before the test inspects it.
        idle();
        return panel;
    }

    // ui is declared before models, so it already exists when models is built from it, and models
    // is destroyed first.
    TestUserInterface ui;
    FakeModels models{ui};
};

TEST_F(AdapterPanelTest, ANewPanelShowsItsAdapter) {
    _AdapterPanel* panel = makePanel();
    EXPECT_EQ(panel->selectCheckBox->GetLabel(), "1");
    EXPECT_TRUE(panel->selectCheckBox->GetValue());
    EXPECT_EQ(panel->typeLabel->GetLabel(), "Velkin I2C/SPI");
    EXPECT_EQ(panel->serialLabel->GetLabel(), "OV0001-000002");
    EXPECT_EQ(panel->bitrateLabel->GetLabel(), "555555 kHz");
    EXPECT_EQ(panel->removeButton->GetToolTipText(), "Remove adapter OV0001-000002");
    EXPECT_EQ(panel->powerButton->GetToolTipText(), "Toggle target power for adapter OV0001-000002");
    EXPECT_FALSE(panel->connected);
    EXPECT_FALSE(panel->powerOn);
    EXPECT_EQ(powerPicture(*panel), *wxBLACK);
    EXPECT_EQ(panel->gui, &ui);
    EXPECT_EQ(panel->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(panel->gauge->GetSize(), wxSize(150, 18));
    EXPECT_FALSE(panel->gauge->AcceptsFocusFromKeyboard());
    // The check box label is the index plus one: index 9 shows "10".
    EXPECT_EQ(makePanel(9)->selectCheckBox->GetLabel(), "10");
}

TEST_F(AdapterPanelTest, EnablingFollowsTheOperationAndTheConfiguration) {
    // check box, gauge and power button / type and bit-rate texts / remove button
    struct Case {
        bool enabled;
        bool connected;
        bool locked, texts, remove;
    } cases[] = {
        {true, true, true, true, true},
        {true, false, false, false, true},
        {false, true, false, true, false},
        {false, false, false, false, false},
    };
    // The rows follow one rule: the check box, gauge and power button are enabled only when the
    // panel is enabled and connected. The type and bit-rate texts follow the connection alone, and
    // the remove button follows enabling alone. The serial label and the panel itself stay enabled
    // in every case.
    for (const Case& c : cases) {
        _AdapterPanel* panel = makePanel();
        panel->setConnected(c.connected);
        // Enable returns whether the state changed. A new panel starts enabled, so enabling
        // returns false and disabling returns true.
        EXPECT_EQ(panel->Enable(c.enabled), !c.enabled);
        const std::string label = std::string(c.enabled ? "enabled" : "disabled") + (c.connected ? " connected" : "");
        for (wxWindow* control : std::vector<wxWindow*>{panel->selectCheckBox, panel->gauge, panel->powerButton})
            EXPECT_EQ(control->IsThisEnabled(), c.locked) << label;
        EXPECT_EQ(panel->typeLabel->IsThisEnabled(), c.texts) << label;
        EXPECT_EQ(panel->bitrateLabel->IsThisEnabled(), c.texts) << label;
        EXPECT_EQ(panel->removeButton->IsThisEnabled(), c.remove) << label;
        EXPECT_TRUE(panel->serialLabel->IsThisEnabled()) << label;
        EXPECT_TRUE(panel->IsThisEnabled()) << label;
        // Destroy defers the deletion, and the next makePanel's idle() carries it out, so cases do
        // not pile up on the frame.
        panel->Destroy();
    }

    _AdapterPanel* panel = makePanel();
    panel->setConnected(false);
    // Disabling twice changes the state only on the first call. Re-enabling while not connected
    // brings back the remove button alone.
    EXPECT_TRUE(panel->Enable(false));
    EXPECT_FALSE(panel->Enable(false));
    EXPECT_TRUE(panel->Enable(true));
    EXPECT_TRUE(panel->removeButton->IsThisEnabled());
    EXPECT_FALSE(panel->selectCheckBox->IsThisEnabled());
    EXPECT_FALSE(panel->typeLabel->IsThisEnabled());
}

TEST_F(AdapterPanelTest, PowerButtonAsksAndThePictureFollowsTheReport) {
    _AdapterPanel* panel = makePanel();
    // The click sets powerOn and sends the request, but the picture stays black until
    // setPowerState reports the actual state.
    click(panel->powerButton, wxEVT_BUTTON);
    EXPECT_TRUE(panel->powerOn);
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"setTargetPower 1 0"});
    EXPECT_EQ(powerPicture(*panel), *wxBLACK);
    panel->setPowerState(true);
    EXPECT_EQ(powerPicture(*panel), wxColour(0x00, 0x66, 0x00));

    // A failed change is dropped by the panel; the picture stays.
    models.failTargetPower = true;
    // The second click, with failTargetPower set, must leave the reported green picture unchanged.
    click(panel->powerButton, wxEVT_BUTTON);
    EXPECT_FALSE(panel->powerOn);
    EXPECT_EQ(powerPicture(*panel), wxColour(0x00, 0x66, 0x00));
}

TEST_F(AdapterPanelTest, CheckBoxAndRemoveButtonReachTheUserInterface) {
    models.adapters = {FakeModels::adapter(0, 1000002)};
    // The fake adapter is connected through the user interface first. Clearing the events
    // afterwards leaves only the panel's own reports.
    ui.sigConnectAdapters(models.adapters);
    ui.events.clear();
    _AdapterPanel* panel = makePanel();
    click(panel->selectCheckBox, wxEVT_CHECKBOX);
    EXPECT_EQ(ui.events, std::vector<std::string>{"resetProgressDisplay"});

    // The frame destroys the panel once the click has been handled.
    ui.onDrain = [&] { frame()->CallAfter([panel] { panel->Destroy(); }); };
    ui.events.clear();
    click(panel->removeButton, wxEVT_BUTTON);
    // The removal is reported before drainRemovedAdapters. onDrain then queues the destruction
    // with CallAfter, because the panel must not be deleted inside its own click handler.
    EXPECT_EQ(ui.events, (std::vector<std::string>{"resetProgressDisplay", "adapterRemoved 0 OV0001-000002",
                                                   "drainRemovedAdapters"}));
    // Runs the CallAfter and then the deferred deletion, which leaves the frame with no child
    // window.
    idle();
    EXPECT_EQ(frame()->GetChildren().size(), 0u);
}

TEST_F(AdapterPanelTest, RemoveButtonHoverFrameFollowsPointerAndFocus) {
    _AdapterPanel* panel = makePanel();
    auto send = [&](wxEventType type) {
        // Focus and mouse events need different event classes; both go directly to the remove
        // button's handler.
        if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS) {
            wxFocusEvent event(type, panel->removeButton->GetId());
            panel->removeButton->GetEventHandler()->ProcessEvent(event);
        } else {
            wxMouseEvent event(type);
            panel->removeButton->GetEventHandler()->ProcessEvent(event);
        }
    };
    send(wxEVT_ENTER_WINDOW);
    EXPECT_TRUE(panel->removeHover);
    // Lets the repaint caused by the hover change happen before the panel is grabbed.
    yieldFor(100);
    // The frame is on the panel, one pixel out from the button's corner.
    const wxRect button = panel->removeButton->GetRect();
    EXPECT_EQ(pixel(grabWindow(panel), button.x - 2, button.y - 2), wxColour(128, 128, 128));
    EXPECT_EQ(pixel(grabWindow(panel), button.x - 1, button.y - 1), *wxWHITE);
    send(wxEVT_LEAVE_WINDOW);
    EXPECT_FALSE(panel->removeHover);
    yieldFor(100);
    EXPECT_EQ(pixel(grabWindow(panel), button.x - 2, button.y - 2), *wxWHITE);
    // Keyboard focus sets the same hover flag as the pointer does, and losing focus clears it.
    send(wxEVT_SET_FOCUS);
    EXPECT_TRUE(panel->removeHover);
    send(wxEVT_KILL_FOCUS);
    EXPECT_FALSE(panel->removeHover);
}

// Needs no frame: the gauge draws into a memory device context passed to draw.
TEST(AdapterGaugeTest, PaintsOutlineBarAndRest) {
    const wxColour grey(208, 208, 208);
    struct Case {
        // Bar columns run from 1 to 148, inside the one-pixel outline of the 150-pixel width. The
        // table matches 148 * value / range truncated: 50/100 ends at 74, 1/100 at 1, and range 0
        // draws no bar.
        int value, range, barEnd;  // barEnd: last bar column, 0 for none
    } cases[] = {
        {0, 100, 0},
        {50, 100, 74},
        {100, 100, 148},
        {1, 100, 1},
        {7, 0, 0},
        // Out of range: drawn clamped.
        {150, 100, 148},
        {-5, 100, 0},
    };
    _AdapterGauge gauge;
    for (const Case& c : cases) {
        gauge.value = c.value;
        gauge.range = c.range;
        wxBitmap bitmap(150, 18, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            gauge.draw(dc, wxSize(150, 18));
        }
        const wxImage image = bitmap.ConvertToImage();
        const std::string label = std::to_string(c.value) + "/" + std::to_string(c.range);
        // The middle points of the left, right, top and bottom edges must be black whatever the
        // value, which shows the outline.
        EXPECT_EQ(pixel(image, 0, 9), *wxBLACK) << label;
        EXPECT_EQ(pixel(image, 149, 9), *wxBLACK) << label;
        EXPECT_EQ(pixel(image, 75, 0), *wxBLACK) << label;
        EXPECT_EQ(pixel(image, 75, 17), *wxBLACK) << label;
        if (c.barEnd > 0) {
            const wxColour bar = pixel(image, c.barEnd, 9);
            // The bar is bluish, and it has the same colour at its first column as at its last.
            EXPECT_GT(bar.Blue(), bar.Red()) << label;
            EXPECT_EQ(pixel(image, 1, 9), bar) << label;
        }
        if (c.barEnd < 148) {
            // Right after the bar's end the rest of the gauge is grey. The last inner column is
            // grey exactly when the bar does not reach it.
            EXPECT_EQ(pixel(image, c.barEnd + 1, 9), grey) << label;
        }
        EXPECT_EQ(pixel(image, 148, 9) == grey, c.barEnd < 148) << label;
    }
}

TEST(AdapterGaugeTest, TextIsCentredInItsColour) {
    _AdapterGauge gauge;
    gauge.label = "50%";
    gauge.labelColour = *wxRED;
    wxBitmap bitmap(150, 18, 24);
    {
        wxMemoryDC dc(bitmap);
        gauge.draw(dc, wxSize(150, 18));
    }
    const wxImage image = bitmap.ConvertToImage();
    // Both bounds start out of range, so ASSERT_GE fails when no red text pixel is found.
    int left = 150, right = -1;
    for (int y = 1; y < 17; ++y) {
        for (int x = 1; x < 149; ++x) {
            // Strongly red, weakly green pixels count as text; only the area inside the outline is
            // searched.
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left);
    // The middle of the red span must lie within 2 pixels of column 75, the gauge's centre.
    EXPECT_LE(std::abs((left + right) / 2 - 75), 2);
}

// Pictures for scripts/screens: the panel in its states, the gauge at 0, 50 and 100 %.
class ScreensAdapterPanel : public AdapterPanelTest {
protected:
    _AdapterPanel* shown() {
        _AdapterPanel* panel = makePanel();
        // The panel sits with a 10-pixel margin on a white frame, so the saved picture includes
        // its surroundings.
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(panel, 0, wxALL, 10);
        frame()->SetBackgroundColour(*wxWHITE);
        frame()->SetSizer(column);
        frame()->Layout();
        return panel;
    }
};

TEST_F(ScreensAdapterPanel, States) {
    struct State {
        const char* name;
        bool connected, enabled, power;
    } states[] = {
        {"adapter-panel-connected", true, true, true},
        {"adapter-panel-not-connected", false, true, false},
        {"adapter-panel-disabled-connected", true, false, true},
        {"adapter-panel-disabled-not-connected", false, false, false},
    };
    for (const State& s : states) {
        _AdapterPanel* panel = shown();
        panel->setConnected(s.connected);
        panel->Enable(s.enabled);
        panel->setPowerState(s.power);
        // Both the field and its label are set, so every state picture shows 400 kHz instead of
        // the panel's default.
        panel->bitrateKhz = 400;
        panel->bitrateLabel->SetLabel("400 kHz");
        screen(panel, s.name);
        // Destroys this state's windows before the next state is built on the frame.
        TearDown();
    }
    _AdapterPanel* panel = shown();
    screen(panel, "adapter-panel-new");
    // The enter event sets the hover flag, so the second picture shows the frame around the remove
    // button.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    panel->removeButton->GetEventHandler()->ProcessEvent(enter);
    screen(panel, "adapter-panel-remove-hover");
}

TEST_F(ScreensAdapterPanel, Gauge) {
    for (int value : {0, 50, 100}) {
        _AdapterPanel* panel = shown();
        panel->setConnected(true);
        panel->gauge->value = value;
        panel->gauge->label = std::to_string(value) + "%";
        // Asks the gauge to repaint with its new value and label, which the screen call then lets
        // happen before the grab.
        panel->gauge->Refresh();
        screen(panel->gauge, "adapter-gauge-" + std::to_string(value));
        TearDown();
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
