// The program's windowing user interface on the real models and the stand-in
// adapters of the default bench: two adapters added, a part chosen, a small
// image programmed with verify and read back, then quit through the frame.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include "tests/support/SimBench.h"
#include "tests/ui/support/BenchGuiTest.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;
using DeviceInfo = data::_::_DataDeviceInfo;

const std::uint32_t FIRST = 1100000001;
const std::uint32_t SECOND = 1100000002;

std::string image(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    return bytes;
}

class GuiEndToEnd : public BenchGuiTest {
protected:
    // What the adapter chooser hands over: the Velkin adapters found, probed.
    void addVelkinAdapters() {
        std::shared_ptr<const DeviceInfo[]> found;
        const int count = gui->sigFindAdapters(&found);
        std::vector<DeviceInfo> chosen;
        for (int i = 0; i < count; ++i) {
            DeviceInfo info = found[static_cast<std::size_t>(i)];
            gui->sigProbeAdapter(&info);
            if (info.uniqueId == FIRST || info.uniqueId == SECOND) chosen.push_back(info);
        }
        ASSERT_EQ(chosen.size(), 2u);
        gui->sigConnectAdapters(chosen);
        gui->flushMessages(false);
    }

    // Runs an operation the way the frame's commands start one, until its
    // summary ends the busy state.
    template <typename Begin>
    void runOperation(const std::vector<int>& adapters, Begin begin) {
        gui->prepareProgressTracking(adapters);
        gui->shell->operationStarted();
        begin();
        waitFor([&] { return !(gui->shell->commandState & w::COMMAND_FLAG_BUSY); }, 30000);
        ASSERT_FALSE(gui->shell->commandState & w::COMMAND_FLAG_BUSY);
    }

    bool logged(const std::string& text) const {
        for (const TransactionLogEntry& entry : gui->transactionLog)
            if (entry.text == text) return true;
        return false;
    }
};

// The part database outlives an instance: the next test's start reads the
// library again, and must log no part of it as overwritten.
TEST_F(GuiEndToEnd, EachStartReadsTheLibraryWithNoReport) {
    std::vector<std::size_t> listed;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        if (start > 1) {
            TearDown();
            SetUp();
            ASSERT_TRUE(gui && gui->shell);
        }
        EXPECT_EQ(logFrom(0), std::vector<std::string>{});
        std::vector<w::_Gui::FlashInfo> parts;
        gui->sigListParts(&parts);
        listed.push_back(parts.size());
    }
    EXPECT_GT(listed[0], 0u);
    EXPECT_EQ(listed[1], listed[0]);
}

TEST_F(GuiEndToEnd, ProgramVerifyAndReadBackOnTwoAdaptersThenQuit) {
    addVelkinAdapters();
    ASSERT_EQ(gui->shell->adapterPanels.size(), 2u);
    EXPECT_EQ(gui->shell->statusBar->GetStatusText(0), "Connected.");

    gui->sigSelectPart("24C256");
    for (int adapter : {0, 1}) ASSERT_TRUE(gui->applyTargetSettings(adapter)) << adapter;
    for (int adapter : {0, 1}) gui->shell->findAdapterPanel(adapter)->selectCheckBox->SetValue(true);
    std::vector<int> selected;
    gui->getSelectedAdapters(selected);
    ASSERT_EQ(selected, (std::vector<int>{0, 1}));

    const std::string data = image(300);
    gui->sigSetDataImage(data);
    runOperation(selected, [&] { gui->beginProgram(selected, 0, static_cast<unsigned>(data.size()), true, true); });
    EXPECT_TRUE(logged("Adapters 1,2: Program Target begin, with Verify.")) << gui->transactionLog.back().text;
    EXPECT_TRUE(logged("Summary: Adapters 1,2: succeeded."));
    EXPECT_EQ(gui->shell->findAdapterPanel(1)->gauge->label, "Verify succeeded");

    runOperation({1}, [&] { gui->beginRead(&gui->shell->readBuffer, 1); });
    EXPECT_TRUE(logged("Adapter 2: Read succeeded."));
    const std::string& read = gui->shell->readBuffer;
    ASSERT_GE(read.size(), data.size());
    EXPECT_EQ(read.substr(0, data.size()), data);
    // The read became the data buffer.
    EXPECT_EQ(gui->shell->hexEditor->data, read);

    // Quit through the frame: the flash model asks, and then the adapters
    // close and the frame goes.
    modal.answer(wxID_YES);
    wxCommandEvent quit(wxEVT_MENU, w::_Shell::ID_QUIT);
    gui->shell->GetEventHandler()->ProcessEvent(quit);
    idle();
    EXPECT_EQ(modal.shown().at(0).title, "Quit Kestrane");
    EXPECT_EQ(gui->shell, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_FALSE(gui->sigIsAdapterConnected(0));

    // The chips hold the bytes.
    for (std::uint32_t id : {FIRST, SECOND}) {
        const std::vector<std::uint8_t> chip = SimBench::shared().velkin.readChip(id, 0, 0, 300);
        EXPECT_EQ(std::string(chip.begin(), chip.end()), data) << id;
    }
}

// Quitting while a worker still reads into the frame's read buffer: the
// workers are cancelled and joined before the frame and its buffer go.
TEST_F(GuiEndToEnd, QuitDuringAReadJoinsTheWorkerBeforeTheFrameGoes) {
    addVelkinAdapters();
    gui->sigSelectPart("24C256");
    ASSERT_TRUE(gui->applyTargetSettings(0));
    gui->prepareProgressTracking({0});
    gui->shell->operationStarted();
    gui->beginRead(&gui->shell->readBuffer, 0);
    ASSERT_GT(gui->sigGetRunningCount(), 0);

    modal.answer(wxID_YES);
    gui->shell->Close();
    idle();
    EXPECT_EQ(modal.shown().at(0).message, "There are operations in progress.\nAbort them and Exit?");
    EXPECT_EQ(gui->sigGetRunningCount(), 0);
    EXPECT_EQ(gui->shell, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
