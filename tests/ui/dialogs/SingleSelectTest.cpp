/*
 * Tests the single-adapter chooser against fake models. The fixture registers two connected
 * adapters at indices 0 and 2, leaving index 1 without a record, and each test builds a dialog
 * from a list of indices. Rows follow the order of the given indices and show each version word as
 * major.minor. runModal reports the chosen row, -1 for no choice, or STILL_OPEN when the dialog
 * refuses to close.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>

#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/TestUserInterface.h"
#include "ui/wx/dialogs/SingleSelect.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_SingleSelect;

// First selected row, or -1 when none is selected, since the search starts before row 0.
long selectedRow(wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

class SingleSelectTest : public GuiTest {
protected:
    SingleSelectTest() {
        FakeModels::DeviceInfo first = FakeModels::adapter(1, 1000001);
        // Versions print as high byte dot low byte in decimal: 0x0105 gives 1.05, and 0x010a below
        // gives 1.10.
        first.firmwareVersion = 0x0105;
        first.hardwareVersion = 0x0200;
        FakeModels::DeviceInfo third = FakeModels::adapter(3, 3000003, "Tamsel SPI");
        third.firmwareVersion = 0x0300;
        third.hardwareVersion = 0x010a;
        // Index 1 is left out on purpose, standing for an adapter that went away after the caller
        // listed it.
        models.connected = {{0, first}, {2, third}};
    }

    _SingleSelect& dialog(const std::vector<int>& indices) {
        auto* made = new _SingleSelect(frame());
        // gui is assigned before setAdapters is called, and the same dialog object is reused
        // across several runModal calls within a test.
        made->gui = &ui;
        made->setAdapters(indices);
        return *made;
    }

    TestUserInterface ui;
    // Declared after ui, so ui is constructed before models takes a reference to it.
    FakeModels models{ui};
};

TEST_F(SingleSelectTest, ListsTheIndicesInOrderAndReturnsTheChosenRow) {
    _SingleSelect& select = dialog({2, 0});
    EXPECT_EQ(listRows(select.adapterList), (std::vector<std::string>{
                                                "3 | Tamsel SPI | 3.00 | 1.10 | OV0003-000003",
                                                "1 | Velkin I2C/SPI | 1.05 | 2.00 | OV0001-000001",
                                            }));
    // The first row is preselected when its adapter is still present.
    EXPECT_EQ(selectedRow(select.adapterList), 0);
    EXPECT_TRUE(select.okButton->IsEnabled());
    EXPECT_EQ(runModal(modal, select, [&] { click(&select, _SingleSelect::ID_SINGLE_SELECT_OK); }), 0);

    // A double click takes its own row, whichever is selected.
    EXPECT_EQ(runModal(modal, select, [&] { activate(select.adapterList, 1); }), 1);

    // Ok with the preselected row deselected: no choice, as Cancel and close.
    select.adapterList->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    EXPECT_EQ(runModal(modal, select, [&] { click(&select, _SingleSelect::ID_SINGLE_SELECT_OK); }), -1);
    EXPECT_EQ(runModal(modal, select, [&] { click(&select, _SingleSelect::ID_SINGLE_SELECT_CANCEL); }), -1);
    EXPECT_EQ(runModal(modal, select, [&] { select.Close(); }), -1);
}

TEST_F(SingleSelectTest, AnAdapterRemovedMeanwhileKeepsARowThatSaysSo) {
    // Index 1 has no record: it went between the caller's look and this one.
    _SingleSelect& select = dialog({1, 2});
    EXPECT_EQ(listRows(select.adapterList), (std::vector<std::string>{
                                                "2 | Adapter removed | - | - | -",
                                                "3 | Tamsel SPI | 3.00 | 1.10 | OV0003-000003",
                                            }));
    // The preselection goes to an adapter that is still there.
    EXPECT_EQ(selectedRow(select.adapterList), 1);
    // Row 1 here is index 2, the present adapter that was preselected.
    EXPECT_EQ(runModal(modal, select, [&] { click(&select, _SingleSelect::ID_SINGLE_SELECT_OK); }), 1);

    // The removed row can be neither activated nor accepted: the dialog stays.
    EXPECT_EQ(runModal(modal, select, [&] { activate(select.adapterList, 0); }), STILL_OPEN);
    EXPECT_EQ(runModal(modal, select,
                       [&] {
                           select.adapterList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                           EXPECT_FALSE(select.okButton->IsEnabled());
                           // As if it came through anyway, e.g. from the dialog's default button.
                           wxCommandEvent ok(wxEVT_BUTTON, _SingleSelect::ID_SINGLE_SELECT_OK);
                           ok.SetEventObject(select.okButton);
                           select.okButton->GetEventHandler()->ProcessEvent(ok);
                       }),
              STILL_OPEN);
    // Selecting a present row again re-enables Ok.
    select.adapterList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(select.okButton->IsEnabled());
}

TEST_F(SingleSelectTest, NoIndexLeavesOkDisabled) {
    // An empty index list gives no rows and nothing to accept, so only Cancel ends the dialog.
    _SingleSelect& select = dialog({});
    EXPECT_EQ(select.adapterList->GetItemCount(), 0);
    EXPECT_FALSE(select.okButton->IsEnabled());
    EXPECT_EQ(runModal(modal, select, [&] { click(&select, _SingleSelect::ID_SINGLE_SELECT_CANCEL); }), -1);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
