// The slave-address field and the bit-rate box of the main frame: editing,
// Escape, Enter, and what a refused value leaves shown.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/commands/CommandsFixture.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// Adds a helper that types into the address field and presses Enter, and a check of the editing
// bits.
class SettingsTest : public CommandsTest {
protected:
    void typeAddress(const std::string& text) {
        // SetValue, unlike ChangeValue, sends a text event. That event is what sets the
        // address-editing bit.
        shell->slaveAddressText->SetValue(text);  // a text event, as typing gives
        command(S::ID_SLAVE_ADDRESS, wxEVT_TEXT_ENTER);
    }
    bool editing(std::uint16_t flag) const { return shell->commandState & flag; }
};

TEST_F(SettingsTest, TheSlaveAddressIsShownInHexadecimal) {
    // Showing an address writes it in hex and must not count as editing. A negative address shows
    // an empty field.
    shell->showSlaveAddress(0x50);
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x50");
    EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_ADDRESS));
    shell->showSlaveAddress(-1);
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "");
}

TEST_F(SettingsTest, EnterAppliesAValidAddressAndRefusesTheRest) {
    models.capacity = 256;
    // 0x50 has none of the mask bits 0x06 set, while 0x52 has bit 0x02 set. Only 0x52 draws the
    // page warning below.
    models.pageSelectMask = 0x06;
    shell->showSlaveAddress(0x50);
    struct Case {
        const char* text;
        const char* request;  // null: refused
        const char* box;
    };
    // The texts are read in automatic base: "0120" is octal 80, and an empty field gives address
    // 0. 0x80 (128) does not fit in 7 bits, and a trailing space is refused. A refused text sends
    // no request.
    const Case cases[] = {
        {"0x50", "setTargetAddress 80", nullptr},
        {"0120", "setTargetAddress 80", nullptr},
        {"", "setTargetAddress 0", nullptr},
        {"0x80", nullptr, "Error: Slave address must be a 7-bit number."},
        {"80 ", nullptr, "Error: Slave address must be a 7-bit number."},
        {"0x52", nullptr,
         "Warning: Slave address does not conform to memory page specifications.  Please check the Kestrane "
         "Manual for more information."},
    };
    for (const Case& c : cases) {
        models.takeRequests();
        // Only a case that shows a box queues an answer for it.
        if (c.box) modal.answer(wxID_OK);
        typeAddress(c.text);
        std::vector<std::string> requests;
        for (const std::string& line : models.takeRequests()) {
            if (line.rfind("setTargetAddress", 0) == 0) requests.push_back(line);
        }
        EXPECT_EQ(requests, c.request ? std::vector<std::string>{c.request} : std::vector<std::string>{}) << c.text;
        if (c.box) {
            EXPECT_EQ(messages().back(), c.box) << c.text;
        }
        // Enter ends editing whether the text was taken or refused.
        EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_ADDRESS)) << c.text;
        // The field shows the address in force: the new one, or the previous.
        EXPECT_EQ(shell->slaveAddressText->GetValue(), wxString::Format("0x%x", shell->slaveAddress)) << c.text;
    }
}

TEST_F(SettingsTest, TypingStartsEditingAndEscapeRestores) {
    shell->showSlaveAddress(0x50);
    // A partial address is typed, which starts editing.
    shell->slaveAddressText->SetValue("0x5");
    EXPECT_TRUE(editing(w::COMMAND_FLAG_EDITING_ADDRESS));
    // A key-down event aimed at the field and processed by its own handler, as a real Escape press
    // would be.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(shell->slaveAddressText);
    shell->slaveAddressText->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_ADDRESS));
    // Escape puts back the address in force and leaves editing.
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x50");
}

TEST_F(SettingsTest, ABadBitRateIsRefusedAndTheBoxShowsThePreviousRate) {
    shell->bitrateCombo->SetValue("5x");
    // Typing into the combo sets the bit-rate editing bit, as typing in the address field does.
    EXPECT_TRUE(editing(w::COMMAND_FLAG_EDITING_BITRATE));
    modal.answer(wxID_OK);
    command(S::ID_APPLY_BITRATE);
    EXPECT_EQ(messages().back(),
              "Error: Bitrate \"5x\" is not in the correct format.Examples:  5000, 1000 kHz, 2000k, 1 MHz, 20m.");
    EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_BITRATE));
    // No rate was shown before, so the refused text gives way to an empty box.
    EXPECT_EQ(shell->bitrateCombo->GetValue(), "");

    // Enter with nothing typed does nothing, not even a progress reset.
    shell->statusText->SetLabel("Write 3 bytes succeeded.");
    // Enter in the now empty, non-editing box must not touch the status line.
    command(S::ID_BITRATE, wxEVT_TEXT_ENTER);
    EXPECT_EQ(shell->statusText->GetLabel(), "Write 3 bytes succeeded.");
}

TEST_F(SettingsTest, AnAppliedRateReachesEveryConnectedAdapterLoweredToThePartsMaximum) {
    addPanel(0);
    addPanel(1);
    gui.adapterIds = {1000000, 1000001};
    models.maxBitrate = 8000;
    // The target flag is set, so an applied rate is sent to the adapters.
    shell->changeCommandFlags(w::COMMAND_FLAG_TARGET, true);
    models.takeRequests();
    shell->bitrateCombo->SetValue("100 MHz");
    command(S::ID_BITRATE, wxEVT_TEXT_ENTER);
    std::vector<std::string> sent;
    for (const std::string& line : models.takeRequests()) {
        if (line.rfind("setBitrate", 0) == 0) sent.push_back(line);
    }
    // 100 MHz is 100000 kHz, above the part's 8000. Each connected adapter, by index, gets 8000.
    EXPECT_EQ(sent, (std::vector<std::string>{"setBitrate 8000 0", "setBitrate 8000 1"}));
    EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_BITRATE));
}

TEST_F(SettingsTest, AnAdapterRateOfZeroShowsNoText) {
    addPanel(0);
    shell->showAdapterBitrate(400, 0);
    EXPECT_EQ(shell->findAdapterPanel(0)->bitrateLabel->GetLabel(), "400 kHz");
    shell->showAdapterBitrate(0, 0);
    EXPECT_EQ(shell->findAdapterPanel(0)->bitrateLabel->GetLabel(), "");
    // A zero rate clears the label, and the panel keeps 0 as its rate.
    EXPECT_EQ(shell->findAdapterPanel(0)->bitrateKhz, 0);
    // The test expects index 7, which has no panel, to be ignored without failing.
    shell->showAdapterBitrate(100, 7);  // no such panel: nothing
}

// A part of the other bus replaces the list: the program's own change of the
// box, which must not leave the frame editing (that locks the adapter panels).
TEST_F(SettingsTest, SwitchingTheBitRateListShowsThePartsMaximumWithoutEditing) {
    addPanel(0);
    gui.adapterIds = {1000000};
    models.maxBitrate = 400;
    // Target and adapter-ready flags are set, so the panels' checkboxes would normally be enabled.
    shell->changeCommandFlags(w::COMMAND_FLAG_TARGET | w::COMMAND_FLAG_ADAPTER_READY, true);
    shell->fillBitrateChoices(DEVICE_MODE_SPI);
    shell->showBitrate(8000);
    shell->fillBitrateChoices(DEVICE_MODE_I2C);
    // The I2C list replaces the SPI one. The value shown is the part's maximum, 400, rather than
    // the 8000 shown before.
    EXPECT_EQ(shell->bitrateCombo->GetCount(), 9u);
    EXPECT_EQ(shell->bitrateCombo->GetValue(), "400 kHz");
    EXPECT_FALSE(editing(w::COMMAND_FLAG_EDITING_BITRATE));
    // An enabled checkbox shows the panels were not locked by an editing state.
    EXPECT_TRUE(shell->findAdapterPanel(0)->selectCheckBox->IsEnabled());
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
