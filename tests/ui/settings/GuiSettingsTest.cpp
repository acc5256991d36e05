#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/gui/LogTexts.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Gui;

class GuiSettingsTest : public GuiTest {
protected:
    _Gui gui;
    FakeModels models{gui};
};

TEST(GuiSettingsCapacityTest, WholeUnitsOf1024RoundedDown) {
    const struct {
        long bytes;
        const char* text;
    } cases[] = {{0, "0 Bytes"},           {1, "1 Byte"},
                 {1023, "1023 Bytes"},     {1024, "1 Kilobyte"},
                 {1536, "1 Kilobyte"},     {2047, "1 Kilobyte"},
                 {32768, "32 Kilobytes"},  {1L << 20, "1 Megabyte"},
                 {1L << 30, "1 Gigabyte"}, {1L << 40, "1024 Gigabytes"}};
    for (const auto& c : cases) EXPECT_EQ(_Gui::capacityText(c.bytes), c.text) << c.bytes;
}

TEST_F(GuiSettingsTest, EveryPresentAdapterIsConfiguredAndOneRefusingLeavesTheOthersReady) {
    models.adapters = {FakeModels::adapter(0, 1100000001), FakeModels::adapter(1, 1100000002)};
    models.maxBitrate = 400;
    gui.sigConnectAdapters(models.adapters);
    models.takeRequests();

    EXPECT_TRUE(gui.applyTargetSettingsToAll());
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"configureAdapter 0", "setBitrate 400 0",
                                                               "configureAdapter 1", "setBitrate 400 1"}));
    models.configureResult = false;
    EXPECT_FALSE(gui.applyTargetSettingsToAll());
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"configureAdapter 0", "configureAdapter 1"}));
}

// The log tells the rate the adapters set, never the rate the box shows.
TEST_F(GuiSettingsTest, ABitrateNoAdapterTookIsLoggedAsAFailure) {
    models.maxBitrate = 400;
    gui.setBitrate(1000);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Target maximum bitrate is 400 kHz. Lowering bitrate.",
                                                       "Bitrate of 400 kHz has not been set: no adapter took it."}));
    EXPECT_EQ(gui.transactionLog.back().severity, SEVERITY_ERROR);
}

TEST_F(GuiSettingsTest, UnsupportedRateWarnsButAReappliedOneDoesNot) {
    gui.onBitrateChanged(0, 100, 0);
    gui.onBitrateChanged(450, 400, 0);
    gui.flushMessages(true);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Adapter 1: Requested bitrate (450 kHz) is not supported by "
                                                       "the adapter. Bitrate set to 400 kHz."}));
}

TEST_F(GuiSettingsTest, SlaveAddressIsLoggedWithTwoHexDigits) {
    gui.onTargetAddressChanged(5);
    gui.onTargetAddressChanged(0x50);
    EXPECT_EQ(logTexts(gui), (std::vector<std::string>{"Base I2C Slave Address changed to 0x05.",
                                                       "Base I2C Slave Address changed to 0x50."}));
}

TEST_F(GuiSettingsTest, ClearingThePartKeepsItsNameForTheChooser) {
    gui.selectedPartName = "24C256";
    gui.clearPart();
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"clearPart"});
    EXPECT_EQ(gui.selectedPartName, "24C256");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
