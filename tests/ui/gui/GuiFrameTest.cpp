// The windowing user interface with its main frame, on fake models.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include "platform/FileLocations.h"
#include "ui/TransactionLog.h"
#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/FakeLauncher.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/Connect.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;
using Exception = data::_::_Exception;
using S = w::_Shell;

class GuiFrameTest : public GuiTest {
protected:
    // Links the frame and the gui both ways before showing, and makes the frame the gui's dialog
    // parent, which the part-file test later expects to be restored; idle() lets the show and
    // layout events run before a test starts.
    void SetUp() override {
        shell = new S(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
        gui.dialogParent = shell;
        shell->Show();
        idle();
    }

    // Stands in for the device model finding adapters. The list is rebuilt from empty, so a second
    // call does not add to the first. Each adapter gets serial 1100000001 plus its index, so
    // adapter 0 is logged as OV1100-000001. The connect signal is fired directly, then idle() runs
    // what it left pending.
    void connect(int count) {
        models.adapters.clear();
        for (int k = 0; k < count; ++k)
            models.adapters.push_back(FakeModels::adapter(k, 1100000001u + static_cast<unsigned>(k)));
        gui.sigConnectAdapters(models.adapters);
        idle();
    }

    // Sends a menu event with this id through the frame's own handler, the same path a menu click
    // takes, then runs idle work so anything the handler deferred has happened before the test
    // looks.
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(shell);
        shell->GetEventHandler()->ProcessEvent(event);
        idle();
    }

    // Reads one log-list cell with both the text and the image mask. Column 0 comes back as the
    // image index in decimal, so a severity icon can be compared as text: a SEVERITY_NONE row
    // reads "-1" and a warning row reads "1". Every other column comes back as its text.
    wxString cell(long row, int column) const {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(column);
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        shell->logList->GetItem(item);
        return column == 0 ? wxString::Format("%d", item.GetImage()) : item.GetText();
    }

    // Declared before models, which is built with a reference to it; members are constructed in
    // declaration order, so the gui exists first.
    w::_Gui gui;
    FakeModels models{gui};
    S* shell = nullptr;  // top-level: destroyed by TearDown
};

// The scripted stream: Program + Verify on three adapters, one write
// failing and one aborted, seen on the gauges, the status line and the log.
TEST_F(GuiFrameTest, ProgramVerifyOnThreeAdaptersShowsGaugesStatusAndSummary) {
    // Three adapters, all ticked; getSelectedAdapters must report exactly 0, 1, 2, and progress
    // tracking is prepared for that list.
    connect(3);
    for (int k = 0; k < 3; ++k) shell->findAdapterPanel(k)->selectCheckBox->SetValue(true);
    std::vector<int> selected;
    gui.getSelectedAdapters(selected);
    ASSERT_EQ(selected, (std::vector<int>{0, 1, 2}));
    gui.prepareProgressTracking(selected);
    // operationStarted starts the progress timer (see the quit test); the poll loop below runs
    // only while the busy flag is set.
    shell->operationStarted();
    gui.beginProgram(selected, 0, 1024, false, true);
    // One scripted progress sequence per adapter. The second ends at 512 of 1024 and the third at
    // 256, which are the values their gauges must show at the end.
    models.progress = {
        {-16, 1024, 1024, -15, -4, -14, 1024, 1024, -13, -4, -12, 1024, 1024, -11, -4, -10},
        {-16, 1024, 1024, -15, -4, -14, 1024, 512, -13, -2, -10},
        {-16, 1024, 1024, -15, -4, -14, 1024, 256, -13, -1, -10},
    };
    // Two boxes are expected once all adapters finish, one for the failed adapter and one for the
    // aborted one, so two answers are queued before polling.
    modal.answer(wxID_OK);
    modal.answer(wxID_OK);
    // At most 20 polls, so a script that never finishes fails the test instead of hanging it; the
    // loop ends as soon as the busy flag clears.
    for (int poll = 0; poll < 20 && (shell->commandState & w::COMMAND_FLAG_BUSY); ++poll) gui.pollProgress();

    EXPECT_FALSE(shell->commandState & w::COMMAND_FLAG_BUSY);
    EXPECT_FALSE(shell->progressTimer.IsRunning());
    const w::_AdapterGauge* g0 = shell->findAdapterPanel(0)->gauge;
    const w::_AdapterGauge* g1 = shell->findAdapterPanel(1)->gauge;
    const w::_AdapterGauge* g2 = shell->findAdapterPanel(2)->gauge;
    EXPECT_EQ(g0->label, "Verify succeeded");
    EXPECT_EQ(g0->value, 1024);
    // The success label stays black, while the failure and the abort both use the result colour.
    EXPECT_EQ(g0->labelColour, *wxBLACK);
    EXPECT_EQ(g1->label, "Write failed");
    EXPECT_EQ(g1->value, 512);
    EXPECT_EQ(g1->labelColour, w::_Gui::RESULT_COLOUR);
    EXPECT_EQ(g2->label, "Write aborted");
    EXPECT_EQ(g2->value, 256);
    EXPECT_EQ(g2->labelColour, w::_Gui::RESULT_COLOUR);
    // The overall status speaks of the whole Verify and adds that some operations failed; the
    // overall gauge stands at the full 1024.
    EXPECT_EQ(shell->statusText->GetLabel(), "Verify 1024 bytes some operations failed.");
    EXPECT_EQ(shell->progressGauge->value, 1024);
    // One row per log entry, the last the summary.
    ASSERT_EQ(shell->logList->GetItemCount(), static_cast<int>(gui.transactionLog.size()));
    // Only adapter 1 succeeded, so the last row, the summary, names it alone.
    EXPECT_EQ(cell(shell->logList->GetItemCount() - 1, 3), "Summary: Adapter 1: succeeded.");
    EXPECT_EQ(modal.shown().size(), 2u);
}

TEST_F(GuiFrameTest, ProgressTextsCountBytesAndPercent) {
    connect(1);
    // Index -1 drives the overall display here, whose status line each case reads back.
    shell->setGaugeRange(-1, PROGRAM_STATE_WRITE_BEGIN, 1024);
    struct Case {
        int done;
        int total;
        const char* progress;  // the status line during the phase
        const char* result;    // showResultStatus with status aborted
    };
    // 1 of 3 reads 33%, and a single byte takes the singular. 0 of 0 reads 100% rather than
    // dividing by zero. 2000000000, a count whose hundredfold does not fit in a 32-bit int, still
    // reads 100%. The aborted text keeps "of total (percent)" only when done is below total.
    const Case cases[] = {
        {512, 1024, "Write 512 bytes of 1024 (50%).", "Write 512 bytes of 1024 (50%) aborted."},
        {1, 3, "Write 1 byte of 3 (33%).", "Write 1 byte of 3 (33%) aborted."},
        {0, 0, "Write 0 bytes of 0 (100%).", "Write 0 bytes aborted."},
        {2000000000, 2000000000, "Write 2000000000 bytes of 2000000000 (100%).", "Write 2000000000 bytes aborted."},
    };
    for (const Case& c : cases) {
        gui.onOperationProgress(-1, PROGRAM_STATE_WRITE_BEGIN, c.total, c.done);
        EXPECT_EQ(shell->statusText->GetLabel(), c.progress);
        gui.showResultStatus(PROGRAM_STATE_WRITE_END, c.done, c.total, FLASH_STATUS_ABORTED);
        EXPECT_EQ(shell->statusText->GetLabel(), c.result);
    }
    // A status in place of the count: full gauge, status word.
    gui.onOperationBegin(0, PROGRAM_STATE_VERIFY_BEGIN, 64);
    // A flash status is passed where the done count would go: the gauge fills to the phase total
    // of 64 and takes the status word as its label.
    gui.onOperationProgress(0, PROGRAM_STATE_VERIFY_BEGIN, 64, FLASH_STATUS_VERIFY_FAILED);
    EXPECT_EQ(shell->findAdapterPanel(0)->gauge->value, 64);
    EXPECT_EQ(shell->findAdapterPanel(0)->gauge->label, "failed");
}

TEST_F(GuiFrameTest, LogRowsMirrorTheEntries) {
    // Only the CRLF pair becomes a space and a newline; the lone CR and the lone LF stay, as the
    // expected cell text shows.
    gui.log("line one\r\nline two\rthree\nfour", SEVERITY_NONE);
    gui.log("careful", SEVERITY_WARNING);
    ASSERT_EQ(shell->logList->GetItemCount(), 2);
    // Column 0 is the icon index, column 1 the entry's index and column 2 its formatted time.
    EXPECT_EQ(cell(0, 0), "-1");
    EXPECT_EQ(cell(0, 1), "0");
    EXPECT_EQ(cell(0, 2), ui::_::formatTimestamp(gui.transactionLog[0].time));
    EXPECT_EQ(cell(0, 3), "line one \nline two\rthree\nfour");
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 1), "1");
    // Logging sets the log flag, which enables Clear and Save.
    EXPECT_TRUE(shell->commandState & w::COMMAND_FLAG_LOG);
    EXPECT_TRUE(shell->clearLogButton->IsEnabled());
    EXPECT_TRUE(shell->saveLogButton->IsEnabled());

    // The clear button is driven through its own handler. Clearing empties both the list and the
    // gui's log and disables the button again.
    wxCommandEvent clear(wxEVT_BUTTON, S::ID_CLEAR_LOG);
    shell->clearLogButton->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(shell->logList->GetItemCount(), 0);
    EXPECT_TRUE(gui.transactionLog.empty());
    EXPECT_FALSE(shell->clearLogButton->IsEnabled());
    gui.log("again", SEVERITY_INFO);
    // After a clear, entry indices start again from 0.
    EXPECT_EQ(cell(0, 1), "0");
}

TEST_F(GuiFrameTest, SaveLogWritesTheCsvOrSaysWhyNot) {
    // The text holds quotes, so the CSV check can see them doubled inside a quoted field.
    gui.log("Adapter 1: Write \"fast\" failed.", SEVERITY_ERROR);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrane-gui-log";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "log.csv").string();
    // Removed first, so the existence check after Cancel is not fooled by an earlier run.
    std::filesystem::remove(path);

    // The native dialog gives no path unless a person picks one: the test
    // checks the dialog, then saves to the paths as the dialog would.
    modal.answer([](wxDialog& dialog) {
        auto& files = dynamic_cast<wxFileDialog&>(dialog);
        EXPECT_EQ(files.GetMessage(), "Save Transaction Log");
        EXPECT_EQ(files.GetWildcard(), "Comma Separated Values (*.csv)|*.csv");
        EXPECT_TRUE(files.HasFlag(wxFD_SAVE) && files.HasFlag(wxFD_OVERWRITE_PROMPT));
        return wxID_CANCEL;
    });
    command(S::ID_SAVE_LOG);
    // Cancel in the dialog writes nothing.
    EXPECT_FALSE(std::filesystem::exists(path));
    shell->saveLog(path);
    // This answer is for the error box raised when saving into a folder that does not exist.
    modal.answer(wxID_OK);
    shell->saveLog((folder / "missing" / "log.csv").string());

    std::ifstream in(path, std::ios::binary);
    std::stringstream csv;
    csv << in.rdbuf();
    // The field is enclosed in quotes and each inner quote is written twice: "Adapter 1: Write
    // ""fast"" failed.".
    EXPECT_NE(csv.str().find("\"Adapter 1: Write \"\"fast\"\" failed.\""), std::string::npos) << csv.str();
    // Two boxes: the file dialog and the error, whose text mentions the transaction log dump; the
    // failed save adds no entry to the log.
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(modal.shown()[1].title, "Error");
    EXPECT_NE(modal.shown()[1].message.find("Transaction log dump"), std::string::npos);
    EXPECT_EQ(gui.transactionLog.size(), 1u);
    std::filesystem::remove_all(folder);
}

TEST_F(GuiFrameTest, NewAndRemoveAllAskFirst) {
    // With no adapters connected, Remove All only warns; it asks no question.
    modal.answer(wxID_OK);
    command(S::ID_REMOVE_ALL_ADAPTERS);
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title, "Warning");
    EXPECT_EQ(modal.shown()[0].message, "No connections to remove.");
    connect(2);
    gui.log("something", SEVERITY_NONE);
    // Putting bytes in the hex editor and announcing the change sets the data flag, so New has
    // data to clear.
    shell->hexEditor->data = "\x01\x02\x03";
    shell->hexEditor->notifyDataChanged();
    idle();
    ASSERT_TRUE(shell->commandState & w::COMMAND_FLAG_DATA);
    // Drops the requests recorded so far, so the checks below see only those made by the commands
    // that follow.
    models.takeRequests();

    // Answering No to either question leaves adapters, data and the model untouched: no request is
    // recorded.
    modal.answer(wxID_NO);
    command(S::ID_REMOVE_ALL_ADAPTERS);
    modal.answer(wxID_NO);
    command(S::ID_NEW);
    EXPECT_EQ(gui.connectedAdapterCount, 2);
    EXPECT_EQ(shell->hexEditor->data.size(), 3u);
    EXPECT_TRUE(models.takeRequests().empty());

    modal.answer(wxID_YES);
    command(S::ID_NEW);
    // Yes on New disconnects before clearing the part, in that order, and resets adapters, data,
    // log and the status line.
    EXPECT_EQ(models.takeRequests(), (std::vector<std::string>{"disconnectAllAdapters", "clearPart"}));
    EXPECT_EQ(gui.connectedAdapterCount, 0);
    EXPECT_TRUE(shell->adapterPanels.empty());
    EXPECT_TRUE(shell->hexEditor->data.empty());
    EXPECT_FALSE(shell->commandState & w::COMMAND_FLAG_DATA);
    EXPECT_TRUE(gui.transactionLog.empty());
    EXPECT_EQ(shell->logList->GetItemCount(), 0);
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "Disconnected.");
    // Boxes 1 and 2 are the two questions; box 0 was the earlier warning.
    EXPECT_EQ(modal.shown()[1].message, "Are you sure you want to remove all adapters?");
    EXPECT_EQ(modal.shown()[2].message, "Clear all data and disconnect from all devices?");
}

TEST_F(GuiFrameTest, ClosingAsksTheFlashModelAndKeepsTheFrame) {
    // Quit only asks the flash model; the frame stays until quit() is called, as it is once the
    // model confirms.
    command(S::ID_QUIT);
    EXPECT_EQ(models.takeRequests(), std::vector<std::string>{"requestQuit"});
    EXPECT_EQ(gui.shell, shell);
    EXPECT_TRUE(shell->IsShown());

    // Confirmed: the frame goes, and with it the event loop's last window.
    gui.quit();
    EXPECT_EQ(gui.shell, nullptr);
    EXPECT_EQ(gui.dialogParent, nullptr);
    // The window list is checked only after idle(), which completes the frame's destruction.
    idle();
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// A manual that opens raises nothing; a missing one the PDF-reader box.
TEST_F(GuiFrameTest, ManualsFoundAndMissing) {
    FakeLauncher launcher;
    // The build puts the manuals beside the tests; one is taken away.
    const std::string tamsel = platform::tamselManualPath();
    const std::string hidden = tamsel + ".hidden";
    ASSERT_TRUE(std::filesystem::exists(tamsel));
    // Renamed, not deleted, and put back before any assertion can stop the test, so a failure
    // still leaves the manual in place.
    std::filesystem::rename(tamsel, hidden);
    // The product and Velkin manuals open without a box; only the missing Tamsel manual uses the
    // queued OK.
    command(S::ID_MANUAL);
    command(S::ID_VELKIN_MANUAL);
    modal.answer(wxID_OK);
    command(S::ID_TAMSEL_MANUAL);
    std::filesystem::rename(hidden, tamsel);

    // The launches run beside the program, so they may be recorded in any order.
    std::vector<std::string> opened = launcher.opened(2);
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected{std::filesystem::absolute(platform::productManualPath()).string(),
                                      std::filesystem::absolute(platform::velkinManualPath()).string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title, "Error");
    // A find result of 0 means the message starts with this sentence; more text may follow it.
    EXPECT_EQ(modal.shown()[0].message.find("Unable to open the requested PDF file."), 0u);
}

TEST_F(GuiFrameTest, AboutFromTheMenuAndTheLogo) {
    // One answer per box: the menu entry and the logo click each show the same About box.
    modal.answer(wxID_OK);
    modal.answer(wxID_OK);
    command(S::ID_ABOUT);
    command(S::ID_LOGO);
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(modal.shown()[0].title, "About Kestrane");
    EXPECT_EQ(modal.shown()[1].title, "About Kestrane");
}

// The device model opens an adapter and calls onAdapterConnected inside that
// opening: a failure there is told, and the adapter keeps its one panel; its
// later loss leaves no panel behind.
TEST_F(GuiFrameTest, AdapterFailingWhileShownAndThenLostLeavesNoStalePanel) {
    // Every power query throws while this connection lives; the lambda keeps its own copy of the
    // exception and throws it.
    boost::signals2::scoped_connection failing = gui.sigGetTargetPower.connect(
        [error = Exception("Communication error", SEVERITY_ERROR)](int) -> bool { throw error; });
    connect(1);
    ASSERT_EQ(shell->adapterPanels.size(), 1u);
    // The failure during connecting still leaves exactly one panel and a blank status line.
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "");

    // Lost on a worker; opening it again then fails in the device model,
    // which reports no second connection.
    const auto info = models.connected.at(0);
    // The fake forgets the adapter before the removal is reported, so no second connection comes
    // up.
    models.connected.erase(0);
    gui.onAdapterRemoved(&info, 0);
    // One answer for the box the drain raises for the adapter's communication error.
    modal.answer(wxID_OK);
    // false asks for a drain that may raise boxes, unlike the quiet drain.
    gui.flushMessages(false);
    idle();
    EXPECT_TRUE(shell->adapterPanels.empty());
    EXPECT_EQ(gui.connectedAdapterCount, 0);
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "Disconnected.");
    EXPECT_FALSE(shell->commandState & w::COMMAND_FLAG_ADAPTERS);
    EXPECT_EQ(modal.shown().at(0).message, "Adapter 1: Communication error");
}

TEST_F(GuiFrameTest, ConnectingShowsThePanelAndTheStatus) {
    // Power is set on the fake before connecting, so the new panel shows it on.
    models.power[0] = true;
    connect(1);
    const w::_AdapterPanel* panel = shell->findAdapterPanel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->powerOn);
    EXPECT_TRUE(panel->connected);
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "Connected.");
    EXPECT_TRUE(shell->commandState & w::COMMAND_FLAG_ADAPTERS);
    EXPECT_TRUE(shell->commandState & w::COMMAND_FLAG_ADAPTER_READY);
    // Serial 1100000001 at model index 0 is logged as index 1 and OV1100-000001.
    EXPECT_EQ(cell(0, 3), "Connected to Velkin I2C/SPI at index 1 OV1100-000001 (USB 1.1).");
}

// Add Adapters: the chosen adapters are opened with the frame disabled, each
// gets its panel; Cancel opens nothing.
TEST_F(GuiFrameTest, AddAdaptersOpensWhatTheChooserHandsOver) {
    models.adapters = {FakeModels::adapter(0, 1100000001), FakeModels::adapter(1, 1100000002)};
    // Cancel in the chooser opens nothing.
    modal.answer(wxID_CANCEL);
    command(S::ID_ADD_ADAPTERS);
    EXPECT_TRUE(shell->adapterPanels.empty());

    bool enabledWhileOpening = true;
    // at_front puts this observer ahead of the slots already connected, so it sees whether the
    // frame is enabled while the adapters are being opened.
    boost::signals2::scoped_connection watch =
        gui.sigConnectAdapters.connect(boost::signals2::at_front, [&](const std::vector<FakeModels::DeviceInfo>&) {
            enabledWhileOpening = shell->IsEnabled();
        });
    modal.answer([&](wxDialog& dialog) {
        auto& chooser = dynamic_cast<w::_Connect&>(dialog);
        EXPECT_EQ(chooser.gui, &gui);
        EXPECT_EQ(chooser.GetTitle(), "Add Adapters");
        // Only the second adapter is handed over, so its serial is the one in the log line.
        chooser.selectedAdapters = {models.adapters[1]};
        return wxID_OK;
    });
    command(S::ID_ADD_ADAPTERS);
    EXPECT_FALSE(enabledWhileOpening);
    // The frame is enabled again once opening ends.
    EXPECT_TRUE(shell->IsEnabled());
    ASSERT_EQ(shell->adapterPanels.size(), 1u);
    EXPECT_EQ(gui.transactionLog.back().text, "Connected to Velkin I2C/SPI at index 1 OV1100-000002 (USB 1.1).");
}

// Choose Target: the chooser opens with the parts listed; a part list that
// cannot be made is a critical error and no chooser.
TEST_F(GuiFrameTest, ChooseTargetOpensThePartChooserOrSaysWhyNot) {
    models.parts = {{"Maker", "I2C EEPROM", "256 Kbit", "AB24C256"}};
    modal.answer([&](wxDialog& dialog) {
        auto& chooser = dynamic_cast<w::_FlashSelect&>(dialog);
        EXPECT_EQ(chooser.GetTitle(), "Select Target Device");
        EXPECT_EQ(chooser.parts.size(), 1u);
        return wxID_CANCEL;
    });
    // The toolbar id opens the same chooser.
    command(S::ID_TOOL_TARGET);

    // Connected after the fake's slot; while this connection lives, listing parts throws.
    boost::signals2::scoped_connection failing =
        gui.sigListParts.connect([error = Exception("part database unavailable", SEVERITY_ERROR)](
                                     std::vector<FakeModels::FlashInfo>*) { throw error; });
    modal.answer(wxID_OK);
    command(S::ID_CHOOSE_TARGET);
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(modal.shown()[1].title, "Error");
    // The box adds a critical prefix, a blank line and a final period to the exception's text.
    EXPECT_EQ(modal.shown()[1].message, "Critical error:\r\n\r\npart database unavailable.");
}

// Load Part File in the chooser: the file's error comes up over the chooser,
// not behind it over the frame; afterwards boxes go over the frame again.
TEST_F(GuiFrameTest, PartFileErrorsComeUpOverThePartChooser) {
    models.parts = {{"Maker", "I2C EEPROM", "256 Kbit", "AB24C256"}};
    // The load queues an error tied to -2 and returns -1, so the box comes from a drain while the
    // chooser is open.
    boost::signals2::scoped_connection failing = gui.sigLoadPartFile.connect([this](const std::string&) {
        gui.queueMessage(Exception("Error loading file: file is empty", SEVERITY_ERROR), -2);
        return -1;
    });
    modal.answer(wxID_OK);  // the file dialog
    wxWindow* boxParent = nullptr;
    // Records the error box's parent, so it can be compared with the chooser.
    modal.answer([&](wxDialog& box) {
        boxParent = box.GetParent();
        return wxID_OK;
    });
    wxDialog* opened = nullptr;
    // runNextModal runs the command and hands the chooser it opens to the lambda instead of to a
    // scripted answer.
    EXPECT_TRUE(runNextModal(
        modal, [&] { command(S::ID_CHOOSE_TARGET); },
        [&](wxDialog& chooser) {
            opened = &chooser;
            click(&chooser, w::_FlashSelect::ID_FLASH_SELECT_LOAD_PART_FILE);
            // dialogParent is back on the frame as soon as the load returns, while the chooser is
            // still open.
            EXPECT_EQ(gui.dialogParent, shell);
            click(&chooser, wxID_CANCEL);
        }));
    ASSERT_EQ(modal.shown().size(), 2u);  // the file dialog and the box
    EXPECT_EQ(modal.shown()[1].message, "Error loading file: file is empty");
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(boxParent, opened);
    EXPECT_EQ(gui.dialogParent, shell);
}

// Quit during an operation: the frame is condemned with its progress poll
// stopped, so no poll runs on it before it goes.
TEST_F(GuiFrameTest, QuitStopsTheProgressPollBeforeTheFrameGoes) {
    shell->operationStarted();
    ASSERT_TRUE(shell->progressTimer.IsRunning());
    // Kept so the timer can be checked after gui.quit() has cleared gui.shell.
    S* condemned = shell;
    gui.quit();
    EXPECT_EQ(gui.shell, nullptr);
    EXPECT_FALSE(condemned->progressTimer.IsRunning());
    // Cleared so the fixture no longer points at the condemned frame.
    shell = nullptr;
}

using ScreensGuiFrame = GuiFrameTest;

// The main window after start-up with the default bench's four adapters.
TEST_F(ScreensGuiFrame, StartedWithFourAdapters) {
    // Model indices repeat across the two adapter types; the serials do not.
    models.adapters = {FakeModels::adapter(0, 1100000001), FakeModels::adapter(1, 1100000002),
                       FakeModels::adapter(0, 2200000001, "Tamsel SPI"),
                       FakeModels::adapter(1, 2200000002, "Tamsel SPI")};
    // The two Tamsel adapters are marked high speed.
    models.adapters[2].highSpeed = models.adapters[3].highSpeed = 1;
    for (int k = 0; k < 4; ++k) models.power[k] = true;
    gui.log("Loaded 5 part files.", SEVERITY_NONE);
    // Fires the signal directly, because connect() would rebuild the list and lose the Tamsel
    // entries.
    gui.sigConnectAdapters(models.adapters);
    // Resets the progress display so the image shows an idle frame.
    shell->resetProgressDisplay();
    idle();
    screen(shell, "gui-started");
}

// A finished Program + Verify with one adapter failing, and the log.
TEST_F(ScreensGuiFrame, ProgramVerifyWithOneFailure) {
    connect(3);
    for (int k = 0; k < 3; ++k) shell->findAdapterPanel(k)->selectCheckBox->SetValue(true);
    gui.prepareProgressTracking({0, 1, 2});
    shell->operationStarted();
    gui.beginProgram({0, 1, 2}, 0, 32768, false, true);
    models.progress = {
        {-14, 32768, 32768, -13, -4, -12, 32768, 32768, -11, -4, -10},
        {-14, 32768, 12800, -13, -2, -10},
        {-14, 32768, 32768, -13, -4, -12, 32768, 32768, -11, -4, -10},
    };
    // The worker's error for the second adapter shows in the log image; one answer is queued for
    // the failing adapter's box.
    gui.queueMessage(Exception("Write timed out at address 0x3200", SEVERITY_ERROR), 1);
    modal.answer(wxID_OK);
    // Bounded like the stream test; the polling stops once the busy flag clears.
    for (int poll = 0; poll < 20 && (shell->commandState & w::COMMAND_FLAG_BUSY); ++poll) gui.pollProgress();
    idle();
    screen(shell, "gui-program-verify-failure");
    // Taller, so the log shows the whole operation.
    shell->SetSize(0, 0, 1100, 900);
    shell->splitter->SetSashPosition(200);
    idle();
    screen(shell->logPanel, "gui-log");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
