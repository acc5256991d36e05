// Pictures of the main frame for scripts/screens.

#include <gtest/gtest.h>

#include "tests/ui/frame/ShellFixture.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ScreensShell = ShellTest;

// The frame as constructed, with no adapter panels, no flags and no data, is handed to screen with
// the picture's name.
TEST_F(ScreensShell, Empty) { screen(shell, "shell-empty"); }

// Four panels show one 256-step write at four points: index 0 at 0, 1 at 96, 2 at 192 and 3 at
// 256, the last drawn in green and the others in the default colour.
TEST_F(ScreensShell, FourAdapters) {
    const int values[] = {0, 96, 192, 256};
    const char* texts[] = {"", "Erasing", "Writing", "Success"};
    // Each new panel resets the display: add them all first.
    for (int index = 0; index < 4; ++index) addPanel(index);
    for (int index = 0; index < 4; ++index) {
        shell->setGaugeRange(index, PROGRAM_STATE_WRITE_BEGIN, 256);
        shell->setGaugeProgress(values[index], index, texts[index], index == 3 ? wxColour(0, 128, 0) : wxNullColour);
    }
    shell->setTargetInfo("AB24C02", "256 bytes");
    // These flags enable the adapter and target commands, so the picture shows them as usable.
    shell->changeCommandFlags(w::COMMAND_FLAG_ADAPTERS | w::COMMAND_FLAG_ADAPTER_READY | w::COMMAND_FLAG_TARGET, true);
    screen(shell, "shell-four-adapters");
}

TEST_F(ScreensShell, Busy) {
    addPanel(0);
    addPanel(1);
    for (int index = 0; index < 2; ++index) {
        shell->setGaugeRange(index, PROGRAM_STATE_WRITE_BEGIN, 1000);
        // Index 0 gets 300 and index 1 gets 500 of 1000.
        shell->setGaugeProgress(300 + 200 * index, index, "Writing");
    }
    shell->setTargetInfo("AB25F080", "1048576 bytes");
    wxHexEditCtrl* editor = shell->hexEditor;
    editor->discardPendingNibble();
    // The byte values wrap to char: k = 37 gives 259, of which the low byte, 3, is kept.
    for (int k = 0; k < 1024; ++k) editor->data.push_back(static_cast<char>(k * 7));
    // The frame learns of the new bytes only through this call; writing data alone leaves its data
    // flag unchanged.
    editor->notifyDataChanged();
    shell->changeCommandFlags(w::COMMAND_FLAG_ADAPTERS | w::COMMAND_FLAG_ADAPTER_READY | w::COMMAND_FLAG_TARGET |
                                  w::COMMAND_FLAG_DATA | w::COMMAND_FLAG_LOG,
                              true);
    // Index -1 is not a panel index; the call is set to 30 of 100, with no text.
    shell->setGaugeRange(-1, PROGRAM_STATE_WRITE_BEGIN, 100);
    shell->setGaugeProgress(30, -1, nullptr);
    shell->operationStarted();
    shell->setStatusText("Programming...");
    screen(shell, "shell-busy");
    // Ending the operation after the picture clears the busy flag and stops the progress timer.
    shell->operationFinished();
}

// The log after a long run: thousands of rows, one wider than the list (so
// its horizontal bar shows), the newest wholly in view above the bar.
TEST_F(ScreensShell, LongLog) {
    struct Line {
        const char* text;
        int severity;
    } lines[] = {
        {"Adapters 1,2: Program Target begin, with Verify.", SEVERITY_NONE},
        {"Adapter 1: Write succeeded.", SEVERITY_INFO},
        {"Adapter 2: Write timed out at address 0x3200", SEVERITY_WARNING},
        {"Adapter 2: Write failed.", SEVERITY_ERROR},
    };
    gui.log("Connected to Velkin I2C/SPI at index 1 OV1100-000001 (USB 2.0).", SEVERITY_NONE);
    // The 5000 rows cycle the four lines by k % 4, after the first line, so there are 5001 rows; k
    // = 4999 gives 3, so the newest row is the error line.
    for (int k = 0; k < 5000; ++k) gui.log(lines[k % 4].text, lines[k % 4].severity);
    // A fixed frame size and sash position give the log pane the same height in every picture.
    shell->SetSize(0, 0, 1100, 900);
    shell->splitter->SetSashPosition(200);
    idle();
    screen(shell->logPanel, "shell-log-long");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
