/*
 * These tests drive the adapter chooser dialog through its modal run. The fixture hooks the test
 * user interface's signals so that a probe can apply a per-serial outcome on top of the fake's
 * answer, and the version calls return fixed versions or throw a set Tamsel failure. dialog()
 * creates the chooser on the main frame and fills its version labels; runModal then runs a body
 * while the dialog is modal. The tests cover listing, which rows may stay selected, Add and double
 * click, refresh, failures, closing mid-probe, library errors, and a picture against the simulated
 * bench.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "app/Instance.h"
#include "tests/support/SimBench.h"
#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/TestUserInterface.h"
#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/Connect.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using ui::wx::_::_Connect;
using DeviceInfo = FakeModels::DeviceInfo;
using Exception = data::_::_Exception;

// Walks the selected rows from -1 until GetNextItem returns -1, so rows come back in ascending
// order.
std::vector<long> selectedRows(wxListCtrl* list) {
    std::vector<long> selected;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(row);
    return selected;
}

std::vector<std::string> serials(const std::vector<DeviceInfo>& records) {
    std::vector<std::string> texts;
    for (const DeviceInfo& info : records) texts.push_back(info.serialNumber);
    return texts;
}

// The user's click on a row, as the list reports it.
void select(wxListCtrl* list, long row) { list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

struct ButtonStates {
    bool add, refresh, cancel;
    bool operator==(const ButtonStates& o) const { return add == o.add && refresh == o.refresh && cancel == o.cancel; }
};

// Lets gtest print both sides when a ButtonStates comparison fails.
std::ostream& operator<<(std::ostream& out, const ButtonStates& s) {
    return out << "add " << s.add << ", refresh " << s.refresh << ", cancel " << s.cancel;
}

ButtonStates buttons(const _Connect& dialog) {
    return {dialog.addButton->IsEnabled(), dialog.refreshButton->IsEnabled(), dialog.cancelButton->IsEnabled()};
}

class ConnectTest : public GuiTest {
protected:
    // Every hook is kept as a scoped connection. Because connections is the last member, those
    // connections are destroyed, and so disconnected, before the maps and strings their lambdas
    // use.
    ConnectTest() {
        // What the probe finds beyond the fake's plain answer, by serial number.
        keep(ui.sigProbeAdapter.connect([this](DeviceInfo* info) {
            // Adapters with no entry keep the fake's plain probe answer.
            auto outcome = probeOutcomes.find(info->serialNumber);
            if (outcome != probeOutcomes.end()) outcome->second(*info);
        }));
        // The required versions make the header labels read "5.00" for Velkin and "3.00" for
        // Tamsel. The library versions below read "5.00" and "3.10".
        keep(ui.sigGetRequiredLibraryVersion.connect(
            [](const std::string& family) -> unsigned short { return family == "Velkin" ? 0x0500 : 0x0300; }));
        keep(ui.sigGetLibraryVersion.connect([this](const std::string& family) -> unsigned short {
            // A set tamselFailure turns the Tamsel version call into a thrown error whose text is
            // that failure.
            if (family == "Tamsel" && !tamselFailure.empty()) throw Exception(tamselFailure, 2);
            return family == "Velkin" ? 0x0500 : 0x030a;
        }));
    }

    void keep(boost::signals2::connection c) { connections.emplace_back(c); }

    _Connect& dialog() {
        // The dialog is parented on the main frame. gui must be set before showLibraryVersions,
        // which asks through these signals.
        auto* made = new _Connect(frame());
        made->gui = &ui;
        made->showLibraryVersions();
        return *made;
    }

    // The adapters of a bench: two of each family, one of each in some trouble.
    void bench() {
        models.adapters = {
            FakeModels::adapter(0, 1000001),
            FakeModels::adapter(1, 1000002),
            FakeModels::adapter(2, 1000003),
            FakeModels::adapter(0, 2000001, "Tamsel SPI"),
            FakeModels::adapter(1, 2000002, "Tamsel SPI"),
        };
        // This row must show "IN USE" in both version columns.
        models.adapters[1].inUse = 1;                            // claimed by another program
        // A failed open marks the adapter in use with status 1, which the list shows as "ERROR".
        probeOutcomes["OV0001-000003"] = [](DeviceInfo& info) {  // the open fails
            info.inUse = 1;
            info.status = 1;
            info.firmwareVersion = info.hardwareVersion = 0;
        };
        // Old firmware shows as "2.09" but still leaves the row usable.
        probeOutcomes["OV0002-000001"] = [](DeviceInfo& info) {  // firmware older than the library
            info.firmwareVersion = 0x0209;
        };
    }

    TestUserInterface ui;
    FakeModels models{ui};
    std::map<std::string, std::function<void(DeviceInfo&)>> probeOutcomes;
    std::string tamselFailure;
    std::vector<boost::signals2::scoped_connection> connections;
};

TEST_F(ConnectTest, ListsBothFamiliesWithVersionsAndStatesAndAddsTheUsableSelection) {
    bench();
    _Connect& connect = dialog();
    // Before the modal run the list is empty and every button is off, so the search starts only
    // once the dialog runs.
    EXPECT_EQ(listRows(connect.adapterList), std::vector<std::string>{});
    EXPECT_EQ(buttons(connect), (ButtonStates{false, false, false}));

    const int result = runModal(modal, connect, [&] {
        EXPECT_FALSE(connect.refreshing);
        EXPECT_EQ(connect.velkinHeaderLabel->GetLabel(), "5.00");
        EXPECT_EQ(connect.velkinLibraryLabel->GetLabel(), "5.00");
        EXPECT_EQ(connect.tamselHeaderLabel->GetLabel(), "3.00");
        EXPECT_EQ(connect.tamselLibraryLabel->GetLabel(), "3.10");
        EXPECT_EQ(listRows(connect.adapterList), (std::vector<std::string>{
                                                     "0 | Velkin I2C/SPI | 5.00 | 1.00 | OV0001-000001",
                                                     "1 | Velkin I2C/SPI | IN USE | IN USE | OV0001-000002",
                                                     "2 | Velkin I2C/SPI | ERROR | ERROR | OV0001-000003",
                                                     "0 | Tamsel SPI | 2.09 | 1.00 | OV0002-000001",
                                                     "1 | Tamsel SPI | 5.00 | 1.00 | OV0002-000002",
                                                 }));
        // The first usable row starts selected and focused.
        EXPECT_EQ(selectedRows(connect.adapterList), std::vector<long>{0});
        EXPECT_EQ(connect.adapterList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0);
        EXPECT_EQ(buttons(connect), (ButtonStates{true, true, true}));

        // Rows in use or unusable do not stay selected.
        for (long row = 0; row < 5; ++row) select(connect.adapterList, row);
        EXPECT_EQ(selectedRows(connect.adapterList), (std::vector<long>{0, 3, 4}));
        click(&connect, wxID_OPEN);
    });
    EXPECT_EQ(result, wxID_OK);
    // Add returns the usable selection in row order.
    EXPECT_EQ(serials(connect.selectedAdapters),
              (std::vector<std::string>{"OV0001-000001", "OV0002-000001", "OV0002-000002"}));
    // The records as probed, not as found.
    EXPECT_EQ(connect.selectedAdapters[1].firmwareVersion, 0x0209);
}

TEST_F(ConnectTest, AddIsEnabledWhenSomeRowIsUsable) {
    DeviceInfo inUse = FakeModels::adapter(0, 1000001);
    inUse.inUse = 1;
    const DeviceInfo failing = FakeModels::adapter(1, 1000002);
    const DeviceInfo usable = FakeModels::adapter(2, 1000003);
    // Setting both fields marks this adapter's probe as failed, giving an "ERROR" row.
    probeOutcomes["OV0001-000002"] = [](DeviceInfo& info) { info.inUse = info.status = 1; };
    struct Case {
        const char* what;
        std::vector<DeviceInfo> adapters;
        bool add;
        std::vector<long> selected;
        std::vector<std::string> added;  // Add with the selection as left
    } cases[] = {
        {"none attached", {}, false, {}, {}},
        {"only in use", {inUse, inUse}, false, {}, {}},
        {"a failed probe, then a usable one", {failing, usable}, true, {1}, {"OV0001-000003"}},
        {"only failed probes", {failing}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models.adapters = c.adapters;
        _Connect& connect = dialog();
        const int result = runModal(modal, connect, [&] {
            EXPECT_EQ(buttons(connect), (ButtonStates{c.add, true, true}));
            EXPECT_EQ(selectedRows(connect.adapterList), c.selected);
            if (c.add)
                click(&connect, wxID_OPEN);
            else
                click(&connect, wxID_CANCEL);
        });
        // Cancel ends the modal run with -1.
        EXPECT_EQ(result, c.add ? wxID_OK : -1);
        EXPECT_EQ(serials(connect.selectedAdapters), c.added);
        // Destroy plus an idle pass removes the dialog before the next case builds another.
        connect.Destroy();
        idle();
    }
}

TEST_F(ConnectTest, AddWithNothingTickedEndsWithOkAndNoAdapters) {
    bench();
    _Connect& connect = dialog();
    const int result = runModal(modal, connect, [&] {
        // Clears the initial selection, so Add still ends with OK but hands no adapters.
        connect.adapterList->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        click(&connect, wxID_OPEN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(connect.selectedAdapters.empty());
}

TEST_F(ConnectTest, DoubleClickAddsTheWholeUsableSelection) {
    bench();
    _Connect& connect = dialog();
    const int result = runModal(modal, connect, [&] {
        select(connect.adapterList, 4);
        // Activating an in-use row must neither add nor close.
        activate(connect.adapterList, 1);  // in use: nothing happens
        ASSERT_TRUE(connect.IsModal());
        // A double click on a usable row adds the whole usable selection: row 0, selected from the
        // start, and row 4.
        activate(connect.adapterList, 4);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(serials(connect.selectedAdapters), (std::vector<std::string>{"OV0001-000001", "OV0002-000002"}));
}

TEST_F(ConnectTest, RefreshSearchesAndProbesAgain) {
    models.adapters = {FakeModels::adapter(0, 1000001)};
    _Connect& connect = dialog();
    const int result = runModal(modal, connect, [&] {
        models.adapters.push_back(FakeModels::adapter(0, 2000001, "Tamsel SPI"));
        models.takeRequests();
        // Refresh repeats the search and then probes every found adapter in list order.
        click(&connect, wxID_REFRESH);
        EXPECT_EQ(models.requests(), (std::vector<std::string>{"findAdapters", "probeAdapter OV0001-000001",
                                                               "probeAdapter OV0002-000001"}));
        EXPECT_EQ(connect.adapterList->GetItemCount(), 2);
        EXPECT_EQ(buttons(connect), (ButtonStates{true, true, true}));
        click(&connect, wxID_CANCEL);
    });
    EXPECT_EQ(result, -1);
}

TEST_F(ConnectTest, AFailingRefreshLeavesTheDialogUsable) {
    models.adapters = {FakeModels::adapter(0, 1000001)};
    _Connect& connect = dialog();
    // Queues the answer for the error box that the failing refresh will show.
    modal.answer(wxID_OK);
    const int result = runModal(modal, connect, [&] {
        probeOutcomes["OV0001-000001"] = [](DeviceInfo&) { throw Exception("port vanished", 2); };
        click(&connect, wxID_REFRESH);
        ASSERT_EQ(modal.shown().size(), 1u);
        EXPECT_EQ(modal.shown()[0].message, "Critical error refreshing list.");
        EXPECT_EQ(modal.shown()[0].title, "Error");
        EXPECT_TRUE(modal.shown()[0].style & wxICON_ERROR);
        // After the failure the refresh is over and its button is on again, so the dialog can
        // still be closed or refreshed.
        EXPECT_FALSE(connect.refreshing);
        EXPECT_TRUE(connect.refreshButton->IsEnabled());
        // The close box works again, as does Cancel.
        connect.Close();
    });
    EXPECT_EQ(result, -1);
}

TEST_F(ConnectTest, ClosingDuringTheProbeEndsAfterTheCurrentRow) {
    bench();
    _Connect* connect = nullptr;
    // The close box clicked while the second adapter is probed, and a double
    // click on the first row meanwhile, which the refresh ignores.
    probeOutcomes["OV0001-000002"] = [&](DeviceInfo&) {
        connect->CallAfter([&] {
            activate(connect->adapterList, 0);
            connect->Close();
        });
    };
    connect = &dialog();
    // The body does nothing, so the dialog ends only through the queued Close.
    const int result = runModal(modal, *connect, [&] {});
    EXPECT_EQ(result, -1);
    // Only two rows are listed: the refresh stops after the row it was probing. The ignored double
    // click leaves nothing selected.
    EXPECT_EQ(connect->adapterList->GetItemCount(), 2);
    EXPECT_EQ(buttons(*connect), (ButtonStates{false, false, false}));
    EXPECT_TRUE(connect->selectedAdapters.empty());
    EXPECT_EQ(models.requests().back(), "probeAdapter OV0001-000002");
}

TEST_F(ConnectTest, ClosingWhileNoRefreshRunsEndsAtOnce) {
    bench();
    _Connect& connect = dialog();
    // With no refresh running, Close ends the modal run at once with -1.
    EXPECT_EQ(runModal(modal, connect, [&] { connect.Close(); }), -1);
}

TEST_F(ConnectTest, ALibraryThatFailsShowsItsErrorInRedAndABoxOverTheMainWindow) {
    // "unable to load library" gets a fixed box, "Unavailable" gets no box, and any other failure
    // is boxed as "Tamsel Library: <failure>.".
    struct Case {
        const char* failure;
        const char* box;  // null: no box
    } cases[] = {
        {"unable to load library",
         "The Tamsel library is missing or is not compatible with Kestrane.  Please revert to the original version "
         "of the library shipped with Kestrane."},
        {"Unavailable", nullptr},
        {"version call refused (-7)", "Tamsel Library: version call refused (-7)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        tamselFailure = c.failure;
        wxWindow* parent = nullptr;
        std::string message;
        if (c.box)
            modal.answer([&](wxDialog& box) {
                parent = box.GetParent();
                message = dynamic_cast<wxMessageDialogBase&>(box).GetMessage().utf8_string();
                return wxID_OK;
            });
        auto* connect = new _Connect(frame());
        connect->gui = &ui;
        connect->showLibraryVersions();
        // The failing library's label shows the failure text in red, while the Velkin label stays
        // black with its version.
        EXPECT_EQ(connect->tamselLibraryLabel->GetLabel().utf8_string(), c.failure);
        EXPECT_EQ(connect->tamselLibraryLabel->GetForegroundColour(), *wxRED);
        EXPECT_EQ(connect->velkinLibraryLabel->GetLabel(), "5.00");
        EXPECT_EQ(connect->velkinLibraryLabel->GetForegroundColour(), *wxBLACK);
        if (c.box) {
            // The box is parented on the main frame, not on the chooser.
            EXPECT_EQ(parent, frame());
            EXPECT_EQ(withoutLineEnds(message), c.box);
        }
        connect->Destroy();
        idle();
    }
}

using ScreensAdapterChooser = GuiTest;

// The default bench of the stand-ins, found and probed through the real device
// model: two Velkin and two Tamsel adapters, all usable.
TEST_F(ScreensAdapterChooser, WithTheDefaultBench) {
    SimBench::shared().loadDefault();
    // Here a real _Gui and _Instance are used instead of FakeModels, so finding and probing go
    // through the device model against the simulated bench.
    auto gui = std::make_shared<ui::wx::_::_Gui>();
    app::_::_Instance instance(gui);
    auto* connect = new _Connect(frame());
    connect->gui = gui.get();
    connect->showLibraryVersions();
    runModal(modal, *connect, [&] {
        EXPECT_EQ(listRows(connect->adapterList), (std::vector<std::string>{
                                                      "0 | Velkin I2C/SPI | 5.32 | 2.00 | OV1100-000001",
                                                      "1 | Velkin I2C/SPI | 5.32 | 2.00 | OV1100-000002",
                                                      "0 | Tamsel SPI | 3.32 | 1.00 | OV2200-000001",
                                                      "1 | Tamsel SPI | 3.32 | 1.00 | OV2200-000002",
                                                  }));
        // The picture is taken while the dialog is modal and filled.
        screen(connect, "adapter-chooser");
    });
    // Destroy plus an idle pass removes the dialog before the test ends.
    connect->Destroy();
    idle();
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
