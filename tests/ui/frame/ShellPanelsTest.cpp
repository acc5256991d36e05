// Adapter panels and the progress display of the main frame.

#include <vector>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "tests/ui/frame/ShellFixture.h"
#include "tests/ui/support/Screenshot.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// Each case adds four panels and then removes them in its own order. After each removal the panel
// must be unfindable, unticked and out of its sizer at once, yet it is deleted only when idle
// runs.
TEST_F(ShellTest, PanelsComeAndGoInAnyOrderWithoutStalePointers) {
    struct Case {
        const char* name;
        std::vector<int> removals;
    } cases[] = {
        {"in order", {0, 1, 2, 3}},
        {"reverse order", {3, 2, 1, 0}},
        {"middle first", {2, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        // A wxWeakRef becomes null when its window is destroyed, so a deleted panel shows up as a
        // false reference rather than a dangling pointer.
        std::vector<wxWeakRef<w::_AdapterPanel>> windows;
        for (int index = 0; index < 4; ++index) windows.emplace_back(addPanel(index));
        // The adapters window is enabled while at least one panel is present.
        EXPECT_TRUE(shell->adaptersWindow->IsThisEnabled());
        ASSERT_EQ(shell->adapterPanels.size(), 4u);
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(shell->findAdapterPanel(index), windows[index].get());
            // Panels are kept in the order they were added, which here equals index order.
            EXPECT_EQ(shell->adapterPanels[index]->adapterIndex, index) << "connection order";
        }

        for (std::size_t k = 0; k < c.removals.size(); ++k) {
            const int index = c.removals[k];
            // This plain pointer stays usable after removeAdapterPanel, because the panel's
            // deletion waits for idle.
            w::_AdapterPanel* panel = windows[index];
            shell->removeAdapterPanel(index);
            EXPECT_EQ(shell->findAdapterPanel(index), nullptr) << c.name;
            EXPECT_FALSE(panel->selectCheckBox->GetValue()) << c.name;
            EXPECT_EQ(panel->GetContainingSizer(), nullptr) << c.name;
            // Idle processing carries out the pending deletion, so the weak reference must be
            // empty afterwards.
            idle();
            EXPECT_FALSE(windows[index]) << c.name << ": panel " << index << " still exists";
            // With four removals, k + 1 < 4 holds for k = 0 to 2, so the window stays enabled, and
            // is false for k = 3, when the last panel goes.
            EXPECT_EQ(shell->adaptersWindow->IsThisEnabled(), k + 1 < c.removals.size()) << c.name;
        }
        // Both the panel list and the sizer end empty, so no entry outlives its window.
        EXPECT_TRUE(shell->adapterPanels.empty());
        EXPECT_TRUE(shell->adaptersSizer->GetChildren().empty());
    }
    // An index that has no panel: nothing happens.
    shell->removeAdapterPanel(7);
    // Range and progress calls for an index with no panel must also do nothing.
    shell->setGaugeRange(7, PROGRAM_STATE_WRITE_BEGIN, 10);
    shell->setGaugeProgress(5, 7, "x");
}

// The remove button's handler ends in the panel's own removal. The panel must be hidden and
// unfindable at once, but deleted only at idle, after the handler has returned.
TEST_F(ShellTest, APanelRemovedFromItsOwnButtonOutlivesTheClick) {
    // The click runs the panel's handler, which has the device model remove the
    // adapter and drains the removal: the frame takes the panel out while the
    // handler still runs.
    wxWeakRef<w::_AdapterPanel> panel(addPanel(0));
    addPanel(1);
    wxCommandEvent click(wxEVT_BUTTON, w::_AdapterPanel::ID_ADAPTER_REMOVE);
    click.SetEventObject(panel->removeButton);
    panel->removeButton->GetEventHandler()->ProcessEvent(click);

    // requests() records the calls made on the fake models in order, and the last one must name
    // adapter 0.
    EXPECT_EQ(models.requests().back(), "disconnectAdapter 0");
    EXPECT_EQ(shell->findAdapterPanel(0), nullptr);
    // ASSERT stops the test here, because the checks below dereference the panel.
    ASSERT_TRUE(panel) << "destroyed while its own handler ran";
    EXPECT_FALSE(panel->IsShown());
    idle();
    EXPECT_FALSE(panel);
    // The other panel is left in place.
    EXPECT_NE(shell->findAdapterPanel(1), nullptr);
}

// Destroying the frame must delete both a live panel and one whose deferred deletion is still
// queued. The weak references show that neither survives idle.
TEST_F(ShellTest, DestroyingTheFrameWithPanelsLeavesNothingBehind) {
    wxWeakRef<w::_AdapterPanel> kept(addPanel(0));
    wxWeakRef<w::_AdapterPanel> removed(addPanel(1));
    shell->removeAdapterPanel(1);  // its deletion is still pending
    shell->Destroy();
    // Both pointers are cleared, so nothing later reaches the destroyed frame.
    shell = nullptr;
    gui.shell = nullptr;
    idle();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(removed);
}

// The second argument of addPanel decides whether configuring succeeds. A failed panel ends
// unconnected, unticked and disabled, with bitrate 0 and an empty label.
TEST_F(ShellTest, ConfiguringDecidesWhetherAPanelIsUsable) {
    w::_AdapterPanel* good = addPanel(0, true);
    w::_AdapterPanel* bad = addPanel(1, false);
    EXPECT_EQ(models.requests(), (std::vector<std::string>{"configureAdapter 0", "configureAdapter 1"}));
    EXPECT_TRUE(good->connected);
    EXPECT_TRUE(good->selectCheckBox->IsThisEnabled());
    EXPECT_FALSE(bad->connected);
    EXPECT_FALSE(bad->selectCheckBox->GetValue());
    EXPECT_FALSE(bad->selectCheckBox->IsThisEnabled());
    EXPECT_EQ(bad->bitrateKhz, 0);
    EXPECT_EQ(bad->bitrateLabel->GetLabel(), "");

    // Select All skips the adapter that is not configured.
    shell->changeCommandFlags(w::COMMAND_FLAG_ADAPTERS | w::COMMAND_FLAG_ADAPTER_READY, true);
    // The panel is unticked first, so that Select All has something to change.
    good->selectCheckBox->SetValue(false);
    wxCommandEvent all(wxEVT_BUTTON, S::ID_SELECT_ALL);
    // The event goes straight to the button's handler, as a click would.
    shell->selectAllButton->GetEventHandler()->ProcessEvent(all);
    EXPECT_TRUE(good->selectCheckBox->GetValue());
    EXPECT_FALSE(bad->selectCheckBox->GetValue());
    wxCommandEvent none(wxEVT_BUTTON, S::ID_SELECT_NONE);
    shell->selectNoneButton->GetEventHandler()->ProcessEvent(none);
    EXPECT_FALSE(good->selectCheckBox->GetValue());

    // A disabled panel (an operation runs) is left alone, and ticking is not a
    // click: the progress display keeps its texts.
    shell->setGaugeProgress(10, 0, "kept");
    // While the busy flag is set, Select All leaves the panel unticked. Once the flag is cleared,
    // it ticks the panel.
    shell->changeCommandFlags(w::COMMAND_FLAG_BUSY, true);
    shell->selectAllButton->GetEventHandler()->ProcessEvent(all);
    EXPECT_FALSE(good->selectCheckBox->GetValue());
    shell->changeCommandFlags(w::COMMAND_FLAG_BUSY, false);
    shell->selectAllButton->GetEventHandler()->ProcessEvent(all);
    EXPECT_TRUE(good->selectCheckBox->GetValue());
    // Ticking through Select All leaves the gauge label that was set earlier.
    EXPECT_EQ(good->gauge->label, "kept");
}

// Each row depends on the state left by the one before. For example, the range is 256, so a value
// of 999 becomes 256. Later a range of -5 becomes 0, and then -1 keeps the value 10 but clamps it
// to 0. A null text or colour keeps the current one, and setting a range turns the colour back to
// black.
TEST_F(ShellTest, AdapterGaugesFollowTheRangeValueAndTextRules) {
    struct Step {
        const char* name;
        bool range;  // setGaugeRange, else setGaugeProgress
        int number;  // the range, or the value
        const char* text;
        wxColour colour;
        int wantRange, wantValue;
        const char* wantText;
        wxColour wantColour;
    } steps[] = {
        {"range", true, 256, nullptr, wxNullColour, 256, 0, "", *wxBLACK},
        {"value", false, 100, nullptr, wxNullColour, 256, 100, "", *wxBLACK},
        {"text and colour", false, 128, "Writing", *wxBLUE, 256, 128, "Writing", *wxBLUE},
        {"above the range: full", false, 999, nullptr, wxNullColour, 256, 256, "Writing", *wxBLUE},
        {"null colour keeps it", false, 10, "Verifying", wxNullColour, 256, 10, "Verifying", *wxBLUE},
        {"-1 keeps the value", false, -1, "Done", *wxRED, 256, 10, "Done", *wxRED},
        {"same range, colour back to black", true, 256, nullptr, wxNullColour, 256, 10, "Done", *wxBLACK},
        {"negative range: 0", true, -5, nullptr, wxNullColour, 0, 10, "Done", *wxBLACK},
        {"-1 re-clamps to the range", false, -1, "Empty", wxNullColour, 0, 0, "Empty", *wxBLACK},
    };
    // Adapter 0's gauge, which each step addresses by index 0.
    w::_AdapterGauge* gauge = addPanel(0)->gauge;
    for (const Step& step : steps) {
        if (step.range)
            shell->setGaugeRange(0, PROGRAM_STATE_WRITE_BEGIN, step.number);
        else
            shell->setGaugeProgress(step.number, 0, step.text, step.colour);
        EXPECT_EQ(gauge->range, step.wantRange) << step.name;
        EXPECT_EQ(gauge->value, step.wantValue) << step.name;
        EXPECT_EQ(gauge->label, step.wantText) << step.name;
        EXPECT_EQ(gauge->labelColour, step.wantColour) << step.name;
    }
}

// Index -1 addresses the overall gauge. Its range is floored at 0 and its value clamped into [0,
// range]: range 40 with value 100 gives 40, and range -10 with value 5 gives 0.
TEST_F(ShellTest, TheOverallGaugeIsClampedIntoItsRange) {
    // A phase total above the overall gauge's 100 once failed a wx assertion
    // (which the harness turns into a failure).
    w::_AdapterGauge* gauge = addPanel(0)->gauge;
    struct Case {
        int range, value, want;
    } cases[] = {
        {100, 50, 50}, {100, 150, 100}, {100, -3, 0}, {40, 100, 40}, {-10, 5, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        shell->setGaugeRange(-1, PROGRAM_STATE_WRITE_BEGIN, c.range);
        // The text and colour passed here must not reach the adapter gauge, as checked after the
        // loop.
        shell->setGaugeProgress(c.value, -1, "ignored", *wxRED);
        EXPECT_EQ(shell->progressGauge->value, c.want) << c.range << " " << c.value;
    }
    EXPECT_EQ(gauge->label, "") << "the overall gauge takes no text";
}

// A screenshot shows whether the 20-pixel gauge is filled over its whole height. At a quarter of
// its width, rows 2, 10 and 17 must be bluish, and at three quarters the unfilled part must be the
// grey 208,208,208.
TEST_F(ShellTest, TheOverallGaugeIsABarOfItsFullHeight) {
    // GTK's theme drew its own gauge as a thin line along the bottom.
    showShell();
    shell->setGaugeRange(-1, PROGRAM_STATE_WRITE_BEGIN, 100);
    shell->setGaugeProgress(50, -1, nullptr);
    yieldFor(300);  // the X server maps and exposes the window in its own time
    wxWindow* gauge = shell->progressGauge;
    ASSERT_EQ(gauge->GetSize().GetHeight(), 20);
    // The frame's picture starts at its client area, below the menu bar.
    const wxImage frame = grabWindow(shell);
    // The gauge's offset from the client-area origin, because the grabbed image starts there.
    const wxPoint corner = gauge->GetScreenPosition() - shell->ClientToScreen(wxPoint(0, 0));
    auto pixel = [&](int x, int y) {
        return wxColour(frame.GetRed(corner.x + x, corner.y + y), frame.GetGreen(corner.x + x, corner.y + y),
                        frame.GetBlue(corner.x + x, corner.y + y));
    };
    const int width = gauge->GetSize().GetWidth();
    for (int y : {2, 10, 17}) {
        const wxColour bar = pixel(width / 4, y);
        // Bluish means blue exceeds red by more than 40.
        EXPECT_GT(bar.Blue(), bar.Red() + 40) << "row " << y;
        EXPECT_EQ(pixel(width * 3 / 4, y), wxColour(208, 208, 208)) << "row " << y;
    }
}

// resetProgressDisplay zeroes values and clears labels but keeps ranges and colours. The status
// text returns to "Ready." while the status bar keeps its text.
TEST_F(ShellTest, ResettingClearsValuesAndTextsButKeepsRangesAndColours) {
    w::_AdapterPanel* first = addPanel(0);
    w::_AdapterPanel* second = addPanel(1);
    shell->setGaugeRange(0, PROGRAM_STATE_READ_BEGIN, 300);
    shell->setGaugeProgress(200, 0, "Reading", *wxRED);
    shell->setGaugeRange(1, PROGRAM_STATE_READ_BEGIN, 0);
    shell->setGaugeRange(-1, PROGRAM_STATE_READ_BEGIN, 100);
    shell->setGaugeProgress(70, -1, nullptr);
    shell->setStatusText("Reading...");
    shell->setStatusBarText("Disconnected.");

    shell->resetProgressDisplay();
    EXPECT_EQ(first->gauge->value, 0);
    EXPECT_EQ(first->gauge->label, "");
    EXPECT_EQ(first->gauge->range, 300);
    EXPECT_EQ(first->gauge->labelColour, *wxRED);
    EXPECT_EQ(second->gauge->range, 0);
    EXPECT_EQ(shell->progressGauge->value, 0);
    EXPECT_EQ(shell->progressGauge->range, 100);
    EXPECT_EQ(shell->statusText->GetLabel(), "Ready.");
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "Disconnected.");
}

// The label must grow to fit the longer name rather than keep its old width.
TEST_F(ShellTest, TargetInfoTakesItsNewWidth) {
    showShell();
    const int before = shell->targetText->GetSize().GetWidth();
    shell->setTargetInfo("A much longer part name here", "262144 bytes");
    EXPECT_EQ(shell->targetText->GetLabel(), "A much longer part name here");
    EXPECT_EQ(shell->capacityText->GetLabel(), "262144 bytes");
    EXPECT_GT(shell->targetText->GetSize().GetWidth(), before);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
