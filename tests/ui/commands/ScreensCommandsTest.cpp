// Pictures of the main frame after its data commands, for scripts/screens.

#include <gtest/gtest.h>

#include "tests/ui/commands/CommandsFixture.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ScreensCommands = CommandsTest;

TEST_F(ScreensCommands, FrameAfterFillAndAPadError) {
    shell->padText->ChangeValue("de ad be ef");
    answerCount("300");
    command(w::_Shell::ID_FILL);
    showShell();
    screen(shell, "shell_data_filled");

    shell->padText->ChangeValue("FFF");
    modal.answer(wxID_OK);
    command(w::_Shell::ID_FILL);
    EXPECT_EQ(shell->hexEditor->data.size(), 300u);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
