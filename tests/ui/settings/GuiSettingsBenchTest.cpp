// The target settings on the real models and the stand-in adapters of the
// default bench: adapters added through the adapter chooser and parts chosen
// through the part chooser, as the frame's commands open them; what each
// adapter was set to is read back through the stand-ins' control interface.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "tests/support/SimBench.h"
#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/BenchGuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/Connect.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;

// The default bench: each Velkin adapter has a 24C256 and a 25x640, each
// Tamsel adapter a 16 Mbit NOR flash.
const std::uint32_t VELKIN_1 = 1100000001;
const std::uint32_t VELKIN_2 = 1100000002;
const std::uint32_t TAMSEL_1 = 2200000001;
const std::uint32_t TAMSEL_2 = 2200000002;

bool isTamsel(std::uint32_t id) { return id >= TAMSEL_1; }

class GuiSettingsOnTheBench : public BenchGuiTest {
protected:
    // Add Adapters with exactly these rows ticked once the chooser has
    // listed and probed the bench.
    void addAdapters(const std::vector<std::uint32_t>& ids) {
        const bool ran = runNextModal(
            modal,
            [&] {
                command(w::_Shell::ID_ADD_ADAPTERS);
                idle();
            },
            [&](wxDialog& dialog) {
                auto& chooser = dynamic_cast<w::_Connect&>(dialog);
                ASSERT_EQ(chooser.adapterList->GetItemCount(), 4);
                for (long row = 0; row < 4; ++row) {
                    const bool wanted = std::find(ids.begin(), ids.end(), chooser.adapters[row].uniqueId) != ids.end();
                    chooser.adapterList->SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
                }
                click(&chooser, wxID_OPEN);
            });
        ASSERT_TRUE(ran);
    }

    // Choose Target, the part's row clicked, OK.
    void choosePart(const std::string& name) {
        const bool ran = runNextModal(
            modal,
            [&] {
                command(w::_Shell::ID_CHOOSE_TARGET);
                idle();
            },
            [&](wxDialog& dialog) {
                auto& chooser = dynamic_cast<w::_FlashSelect&>(dialog);
                const long row = chooser.partList->FindItem(-1, wxString::FromUTF8(name));
                ASSERT_GE(row, 0) << name;
                chooser.partList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                click(&chooser, wxID_OK);
            });
        ASSERT_TRUE(ran);
    }

    // The adapter index of a unique id, from the panels the frame shows.
    int indexOf(std::uint32_t id) const {
        for (std::size_t k = 0; k < gui->adapterIds.size(); ++k)
            if (static_cast<std::uint32_t>(gui->adapterIds[k]) == id) return static_cast<int>(k);
        return -1;
    }

    static long long query(std::uint32_t id, const std::string& what) {
        SimBench& bench = SimBench::shared();
        return (isTamsel(id) ? bench.tamsel : bench.velkin).query(id, what);
    }

    bool ready() const { return (shell->commandState & w::COMMAND_FLAG_ADAPTER_READY) != 0; }
};

TEST_F(GuiSettingsOnTheBench, EachPartConfiguresTheAdaptersThatCanDriveIt) {
    addAdapters({VELKIN_1, VELKIN_2, TAMSEL_1, TAMSEL_2});
    ASSERT_EQ(shell->adapterPanels.size(), 4u);
    const std::uint32_t all[] = {VELKIN_1, VELKIN_2, TAMSEL_1, TAMSEL_2};
    for (std::uint32_t id : all) ASSERT_GE(indexOf(id), 0) << id;

    // Per adapter family: ready, the bus it was set up for, and its rate.
    struct Setting {
        bool ready;
        const char* bitrateQuery;
        long long kHz;
    };
    struct Case {
        const char* part;
        const char* target;
        const char* capacity;
        Setting velkin, tamsel;
        int shownKHz;     // the frame's bit rate: the highest an adapter set
        const char* box;  // the one error box, also a log line; null: none
    } cases[] = {
        {"24C256",
         "Generic 24C256",
         "32 Kilobytes",
         {true, "i2c-bitrate", 400},
         {false, nullptr, 0},
         400,
         "Adapters 3,4: Adapter does not support I2C mode"},
        // The Velkin offers 8000 kHz at most; a Tamsel refused the I2C part
        // before and is ready again.
        {"25x640",
         "Generic 25x640",
         "8 Kilobytes",
         {true, "spi-bitrate", 8000},
         {true, "spi-bitrate", 10000},
         10000,
         nullptr},
        // The Velkin adapters carry no NOR flash: configured, but their target
        // check (their rows are ticked) finds no part.
        {"W25Q16JV",
         "Winbond W25Q16JV",
         "2 Megabytes",
         {true, "spi-bitrate", 8000},
         {true, "spi-bitrate", 40000},
         40000,
         "Adapters 1,2: Could not verify a connection to the target device.  Please check that the device is "
         "connected and is powered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const std::size_t logStart = gui->transactionLog.size();
        const std::size_t boxes = modal.shown().size();
        if (c.box) modal.answer(wxID_OK);
        choosePart(c.part);

        EXPECT_EQ(shell->targetText->GetLabel().utf8_string(), c.target);
        EXPECT_EQ(shell->capacityText->GetLabel().utf8_string(), c.capacity);
        EXPECT_TRUE(shell->commandState & w::COMMAND_FLAG_TARGET);
        EXPECT_TRUE(ready());
        EXPECT_EQ(shell->bitrateKHz, c.shownKHz);
        EXPECT_EQ(shell->bitrateCombo->GetValue(), wxString::Format("%d kHz", c.shownKHz));
        for (std::uint32_t id : all) {
            SCOPED_TRACE(id);
            const Setting& s = isTamsel(id) ? c.tamsel : c.velkin;
            const w::_AdapterPanel* panel = shell->findAdapterPanel(indexOf(id));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->connected, s.ready);
            if (!s.ready) {
                EXPECT_EQ(panel->bitrateLabel->GetLabel(), "");
                continue;
            }
            EXPECT_EQ(query(id, s.bitrateQuery), s.kHz);
            EXPECT_EQ(panel->bitrateKhz, s.kHz);
            if (std::string(s.bitrateQuery) == "spi-bitrate") {
                EXPECT_EQ(query(id, "spi-mode"), 0);
            }
            EXPECT_EQ(query(id, "power"), 1);
        }
        const std::vector<std::string> logged = logFrom(logStart);
        if (c.box) {
            EXPECT_NE(std::find(logged.begin(), logged.end(), c.box), logged.end()) << testing::PrintToString(logged);
            ASSERT_EQ(modal.shown().size(), boxes + 1);
            EXPECT_EQ(withoutLineEnds(modal.shown().back().message), c.box);
        } else {
            EXPECT_EQ(modal.shown().size(), boxes) << "no error box";
        }
    }
}

// The frame's ready flag follows what the adapters answer: none of them can
// drive an I2C part, then adapters that can arrive and are set up for it.
TEST_F(GuiSettingsOnTheBench, AdapterReadyFollowsTheAdaptersThatAcceptedThePart) {
    addAdapters({TAMSEL_1, TAMSEL_2});
    ASSERT_EQ(shell->adapterPanels.size(), 2u);
    EXPECT_TRUE(ready()) << "no part yet: nothing to refuse";

    modal.answer(wxID_OK);
    choosePart("24C256");
    EXPECT_FALSE(ready());
    EXPECT_EQ(withoutLineEnds(modal.shown().back().message), "Adapters 1,2: Adapter does not support I2C mode");
    for (std::uint32_t id : {TAMSEL_1, TAMSEL_2}) EXPECT_FALSE(shell->findAdapterPanel(indexOf(id))->connected) << id;

    addAdapters({VELKIN_1, VELKIN_2});
    ASSERT_EQ(shell->adapterPanels.size(), 4u);
    EXPECT_TRUE(ready());
    for (std::uint32_t id : {VELKIN_1, VELKIN_2}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(shell->findAdapterPanel(indexOf(id))->connected);
        EXPECT_EQ(query(id, "i2c-bitrate"), 400);
    }
    EXPECT_EQ(shell->bitrateKHz, 400);

    // Removing the adapters that accepted it leaves none ready.
    for (std::uint32_t id : {VELKIN_1, VELKIN_2}) gui->sigDisconnectAdapter(indexOf(id));
    gui->flushMessages(false);
    EXPECT_FALSE(ready());
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
