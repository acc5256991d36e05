// The whole program on the default bench of the stand-in adapters, driven
// through the main frame as a user drives it: commands from its menus, tools
// and buttons, the check boxes of the adapter panels, text typed into its
// fields. The adapter chooser, the part chooser, the single-adapter chooser and
// the erase-range dialog run their own modal loops with the user's clicks
// inside; file dialogs and message boxes are answered by the harness. After
// each step the main frame is saved as a screen (scripts/screens).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "tests/support/SimBench.h"
#include "tests/ui/commands/CommandsFixture.h"
#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/BenchGuiTest.h"
#include "tests/ui/support/Screenshot.h"
#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/Connect.h"
#include "ui/wx/dialogs/EraseParameters.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/dialogs/SingleSelect.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "util/DataFileFactory.h"
#include "util/PagedBuffer.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace w = ui::wx::_;
using S = w::_Shell;
using Bytes = std::vector<std::uint8_t>;

// The default bench's adapters, by adapter index once all four are added in
// the chooser's order (Velkin ports 0 and 1, then Tamsel ports 0 and 1).
const std::uint32_t VELKIN_1 = 1100000001;
const std::uint32_t VELKIN_2 = 1100000002;
const std::uint32_t TAMSEL_1 = 2200000001;
const std::uint32_t TAMSEL_2 = 2200000002;

// Long enough for an operation under a sanitizer on a busy machine; a run
// that works ends long before.
const int OPERATION_TIMEOUT_MS = 60000;

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes that differ from their neighbours and from the erased 0xFF.
std::string pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
    return bytes;
}

// One Intel HEX record with its checksum.
std::string hexRecord(int type, unsigned address, const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string record = ":";
    unsigned sum = 0;
    auto put = [&](unsigned byte) {
        record += digits[(byte >> 4) & 0xF];
        record += digits[byte & 0xF];
        sum += byte;
    };
    put(static_cast<unsigned>(data.size()));
    put((address >> 8) & 0xFF);
    put(address & 0xFF);
    put(static_cast<unsigned>(type));
    for (char c : data) put(static_cast<unsigned char>(c));
    put((0x100 - (sum & 0xFF)) & 0xFF);
    return record + "\n";
}

// An Intel HEX image with gaps: 256 bytes at 0, 100 at 0x400, and 64 at
// 0x10000 behind an extended linear address record. What the frame should
// load from it with the pad pattern FF: the same bytes with the gaps 0xFF,
// as the erased flash holds them.
struct HexImage {
    std::string text;
    std::string expected;
};

HexImage hexImageWithGaps() {
    struct Block {
        unsigned address;
        std::string bytes;
    };
    const Block blocks[] = {{0x0000, pattern(256, 1)}, {0x0400, pattern(100, 2)}, {0x10000, pattern(64, 3)}};
    HexImage image;
    image.expected.assign(0x10000 + 64, '\xFF');
    unsigned upper = 0;
    for (const Block& block : blocks) {
        if ((block.address >> 16) != upper) {
            upper = block.address >> 16;
            image.text += hexRecord(4, 0, std::string{static_cast<char>(upper >> 8), static_cast<char>(upper)});
        }
        for (std::size_t at = 0; at < block.bytes.size(); at += 16)
            image.text += hexRecord(0, (block.address + at) & 0xFFFF, block.bytes.substr(at, 16));
        image.expected.replace(block.address, block.bytes.size(), block.bytes);
    }
    image.text += hexRecord(1, 0, "");
    return image;
}

// A data file read back through the data-file layer, gaps 0xFF.
std::string parsed(const fs::path& path, int type) {
    util::_::_PagedBuffer buffer(std::vector<int>{0xFF}, 0);
    const int result = util::_::createDataFile(type)->read(path.string(), buffer);
    EXPECT_EQ(result, DATA_FILE_OK) << path;
    std::string bytes(buffer.size(), '\0');
    buffer.copyOut(0, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The user's click on the row of that text.
void clickRow(wxListCtrl* list, const std::string& text) {
    const long row = list->FindItem(-1, wxString::FromUTF8(text));
    ASSERT_GE(row, 0) << text;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& each : lines)
        if (each == line) return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

class ScreensEndToEnd : public BenchGuiTest {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kestrane-e2e-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        BenchGuiTest::SetUp();
    }

    void TearDown() override {
        BenchGuiTest::TearDown();
        fs::remove_all(folder);
    }

    bool busy() const { return shell->commandState & w::COMMAND_FLAG_BUSY; }

    // Starts an operation and waits for its summary to end the busy state.
    void operation(int id, wxEventType type = wxEVT_MENU) {
        command(id, type);
        ASSERT_TRUE(busy()) << "the operation did not start";
        waitFor([&] { return !busy(); }, OPERATION_TIMEOUT_MS);
        ASSERT_FALSE(busy()) << "the operation did not end";
        idle();
    }

    // The command, with `script` as the user's clicks in the dialog it opens.
    void inDialog(int id, const std::function<void(wxDialog&)>& script, wxEventType type = wxEVT_MENU) {
        EXPECT_TRUE(runNextModal(
            modal, [&] { command(id, type); }, script))
            << "the dialog never opened, or the user's clicks left it open";
    }

    // Adapters > Add Adapters: the chooser probes every adapter of both
    // families; all four rows are chosen (a control-click each) and added.
    void addAllAdapters() {
        std::vector<std::string> rows;
        inDialog(
            S::ID_ADD_ADAPTERS_BUTTON,
            [&](wxDialog& dialog) {
                auto& chooser = dynamic_cast<w::_Connect&>(dialog);
                waitFor([&] { return chooser.addButton->IsEnabled(); }, 10000);
                rows = listRows(chooser.adapterList);
                for (long row = 0; row < chooser.adapterList->GetItemCount(); ++row)
                    chooser.adapterList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                click(&chooser, wxID_OPEN);
            },
            wxEVT_BUTTON);
        ASSERT_EQ(rows.size(), 4u) << joined(rows);
        EXPECT_EQ(rows[0], "0 | Velkin I2C/SPI | 5.32 | 2.00 | OV1100-000001");
        EXPECT_EQ(rows[3], "1 | Tamsel SPI | 3.32 | 1.00 | OV2200-000002");
        ASSERT_EQ(shell->adapterPanels.size(), 4u);
    }

    // Operations > Choose Target: the device type, the maker and the part are
    // clicked in the chooser's three lists, then OK.
    void choosePart(const std::string& type, const std::string& maker, const std::string& part) {
        std::string description;
        inDialog(S::ID_TOOL_TARGET, [&](wxDialog& dialog) {
            auto& chooser = dynamic_cast<w::_FlashSelect&>(dialog);
            clickRow(chooser.deviceTypeList, type);
            clickRow(chooser.manufacturerList, maker);
            clickRow(chooser.partList, part);
            description = chooser.selectedDeviceText->GetValue().utf8_string();
            click(&chooser, wxID_OK);
        });
        EXPECT_FALSE(description.empty()) << part;
        EXPECT_EQ(shell->targetText->GetLabel().utf8_string(), maker + " " + part);
    }

    // The user's click on the adapter's check box where it is not as wanted.
    void tick(int adapter, bool ticked) {
        w::_AdapterPanel* panel = shell->findAdapterPanel(adapter);
        ASSERT_TRUE(panel) << adapter;
        if (panel->selectCheckBox->GetValue() == ticked) return;
        ASSERT_TRUE(panel->selectCheckBox->IsEnabled()) << adapter;
        panel->selectCheckBox->SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, panel->selectCheckBox->GetId());
        event.SetEventObject(panel->selectCheckBox);
        event.SetInt(ticked ? 1 : 0);
        panel->selectCheckBox->GetEventHandler()->ProcessEvent(event);
    }
    void tickOnly(const std::set<int>& adapters) {
        for (const S::AdapterPanelPtr& panel : shell->adapterPanels)
            tick(panel->adapterIndex, adapters.count(panel->adapterIndex) != 0);
    }

    // Text typed into a field, then Enter.
    void typeAndEnter(wxTextCtrl* field, const std::string& text) {
        field->SetFocus();
        field->SetValue(wxString::FromUTF8(text));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
        enter.SetEventObject(field);
        enter.SetString(field->GetValue());
        field->GetEventHandler()->ProcessEvent(enter);
        idle();
    }

    // The next file dialog: the user picks the filter and types the path.
    // The wildcard and message are returned for the caller to check.
    void answerFile(const fs::path& path, int filter, std::string* wildcard = nullptr, std::string* message = nullptr) {
        modal.answer([=](wxDialog& dialog) {
            auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
            if (wildcard) *wildcard = chooser.GetWildcard().utf8_string();
            if (message) *message = chooser.GetMessage().utf8_string();
            chooser.SetFilterIndex(filter);
            chooser.SetPath(path.string());
            // The native chooser takes the path only once it has read the folder.
            for (int wait = 0; wait < 100 && chooser.GetPath() != path.string(); ++wait) yieldFor(10);
            EXPECT_EQ(chooser.GetPath(), path.string());
            return wxID_OK;
        });
    }

    // The log lines from entry `from` on.
    std::size_t logMark() const { return gui->transactionLog.size(); }

    std::string statusLine() const { return shell->statusText->GetLabel().utf8_string(); }

    void shot(const std::string& name) { saveScreen(shell, name); }

    fs::path folder;
    SimBench& bench = SimBench::shared();
};

// Steps 1 to 5: a 16 Mbit NOR image with gaps from an Intel HEX file,
// programmed and verified on the two Tamsel adapters, read back from one and
// saved as S-record and as binary.
TEST_F(ScreensEndToEnd, NorImageProgrammedOnTheTamselAdaptersThenReadBackAndSaved) {
    // 1. Four adapters, in the chooser's order.
    addAllAdapters();
    EXPECT_EQ(shell->statusBar->GetStatusText(0), "Connected.");
    shot("e2e-1-adapters");

    // 2. The 16 Mbit NOR part of the part database (JEDEC EF 40 15). The
    // check of the ticked adapters finds no such part on the Velkin ones.
    std::size_t mark = logMark();
    modal.answer(wxID_OK);
    choosePart("SPI Flash", "Winbond", "W25Q16JV");
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(flat(modal.shown()[0].message), "Adapters 1,2: Could not verify a connection to the target device.  "
                                              "Please check that the device is connected and is powered.");
    EXPECT_EQ(shell->capacityText->GetLabel(), "2 Megabytes");
    std::vector<std::string> log = logFrom(mark);
    EXPECT_TRUE(has(log, "Loaded 16 Mbit, 3 address bytes, 256-byte pages, 4 KiB sectors. Maximum bitrate 50000 kHz."))
        << joined(log);
    EXPECT_EQ(shell->bitrateCombo->GetValue(), "40000 kHz");
    shot("e2e-2-part");

    // 3. The Intel HEX file, its gaps padded with the erased value.
    const HexImage image = hexImageWithGaps();
    writeFile(folder / "image.hex", image.text);
    shell->padText->SetValue("ff");
    std::string wildcard;
    answerFile(folder / "image.hex", 0, &wildcard);
    command(S::ID_LOAD_FILE_BUTTON, wxEVT_BUTTON);
    EXPECT_EQ(wildcard, "Intel Hex files (*.hex)|*.hex|SRecord (*.srec;*.sre;*.s19;*.s2;*.s3;*.mot)|"
                        "*.srec;*.sre;*.s19;*.s2;*.s3;*.mot|Binary Files (*.*)|*");
    EXPECT_EQ(shell->padText->GetValue(), "FF");
    const std::string loaded = shell->hexEditor->data;
    ASSERT_EQ(loaded.size(), image.expected.size());
    EXPECT_TRUE(loaded == image.expected);
    shot("e2e-3-loaded");

    // 4. Program + Verify on the Tamsel adapters only. The image ends inside a
    // sector: the user lets the erase widen to the sector's end.
    tickOnly({2, 3});
    mark = logMark();
    modal.answer(wxID_YES);
    operation(S::ID_TOOL_PROGRAM_VERIFY);
    log = logFrom(mark);
    EXPECT_EQ(flat(modal.shown().back().message),
              "Requested erase range contains partial sectors.Expand range to sector boundary and continue?"
              "Warning: extra data may be erased.");
    for (const char* line :
         {"Adapters 3,4: Program Target begin, with Erase and Verify.", "Erase range expanded to next sector boundary.",
          "Adapter 3: Write succeeded.", "Adapter 4: Verify succeeded.", "Operation Complete.",
          "Summary: Adapters 3,4: succeeded."})
        EXPECT_TRUE(has(log, line)) << line << joined(log);
    EXPECT_EQ(statusLine(), "Verify 65600 bytes succeeded.");
    for (int adapter : {2, 3}) EXPECT_EQ(shell->findAdapterPanel(adapter)->gauge->label, "Verify succeeded");
    for (std::uint32_t id : {TAMSEL_1, TAMSEL_2})
        EXPECT_TRUE(asString(bench.tamsel.readChip(id, 0, 0, 0x11000)) ==
                    loaded + std::string(0x11000 - loaded.size(), '\xFF'))
            << id;
    shot("e2e-4-programmed");

    // 5. Read one back (the user picks adapter 4), and save what was read
    // as S-record and as binary.
    mark = logMark();
    inDialog(S::ID_READ, [&](wxDialog& dialog) {
        auto& chooser = dynamic_cast<w::_SingleSelect&>(dialog);
        EXPECT_EQ(listRows(chooser.adapterList).size(), 2u);
        clickRow(chooser.adapterList, "4");
        click(&chooser, w::_SingleSelect::ID_SINGLE_SELECT_OK);
    });
    ASSERT_TRUE(busy());
    waitFor([&] { return !busy(); }, OPERATION_TIMEOUT_MS);
    ASSERT_FALSE(busy());
    log = logFrom(mark);
    EXPECT_TRUE(has(log, "Adapter 4: Read begin.")) << joined(log);
    EXPECT_TRUE(has(log, "Summary: Adapter 4: succeeded.")) << joined(log);
    const std::string read = shell->hexEditor->data;
    ASSERT_EQ(read.size(), 2u * 1024 * 1024);
    EXPECT_TRUE(read.substr(0, loaded.size()) == loaded);
    EXPECT_EQ(read.find_first_not_of('\xFF', loaded.size()), std::string::npos);

    std::string message;
    answerFile(folder / "read.srec", 1, &wildcard, &message);
    command(S::ID_SAVE_FILE);
    EXPECT_EQ(message, "Save Data to File");
    EXPECT_EQ(wildcard,
              "Intel Hex files (*.hex)|*.hex|SRecord (*.srec;*.sre;*.s3)|*.srec;*.sre;*.s3|Binary Files (*.*)|*");
    answerFile(folder / "read.bin", 2);
    command(S::ID_SAVE_FILE_BUTTON, wxEVT_BUTTON);
    // 32-byte S3 records, a count record of 65536 (S6: more than S5 holds), S7.
    const std::string srec = readFile(folder / "read.srec");
    EXPECT_EQ(srec.substr(0, 14), "S3250000000001");
    EXPECT_NE(srec.find("\r\nS604010000FA\r\nS70500000000FA\r\n"), std::string::npos) << srec.substr(srec.size() - 60);
    EXPECT_TRUE(parsed(folder / "read.srec", DATA_FILE_TYPE_SRECORD) == read);
    EXPECT_TRUE(parsed(folder / "read.bin", DATA_FILE_TYPE_BINARY) == read);
    EXPECT_EQ(fs::file_size(folder / "read.bin"), read.size());
    shot("e2e-5-read-saved");
}

// Steps 6 and 7: the 24C256 on a Velkin adapter, at the slave address typed
// into the frame's field, programmed and verified from a binary file; then a
// range of it erased.
TEST_F(ScreensEndToEnd, EepromProgrammedAtTheTypedSlaveAddressThenARangeErased) {
    addAllAdapters();
    // The Tamsel adapters cannot serve an I2C part: the user is told, and
    // their panels are locked.
    modal.answer(wxID_OK);
    choosePart("I2C EEPROM", "Generic", "24C256");
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(flat(modal.shown()[0].message), "Adapters 3,4: Adapter does not support I2C mode");
    EXPECT_EQ(shell->capacityText->GetLabel(), "32 Kilobytes");
    EXPECT_EQ(shell->bitrateCombo->GetValue(), "400 kHz");
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x50");
    tickOnly({0});
    const std::string bytes = pattern(4096, 9);
    writeFile(folder / "eeprom.bin", bytes);
    answerFile(folder / "eeprom.bin", 2);
    command(S::ID_LOAD_FILE);
    ASSERT_TRUE(shell->hexEditor->data == bytes);

    // 6. An address where no part answers first: the user is told plainly.
    std::size_t mark = logMark();
    typeAndEnter(shell->slaveAddressText, "0x51");
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x51");
    modal.answer(wxID_OK);
    operation(S::ID_PROGRAM_VERIFY);
    std::vector<std::string> log = logFrom(mark);
    for (const char* line : {"Base I2C Slave Address changed to 0x51.", "Adapter 1: Program Target begin, with Verify.",
                             "Adapter 1: Slave NACK.", "Adapter 1: Write failed.", "Summary: Adapter 1: Write failed."})
        EXPECT_TRUE(has(log, line)) << line << joined(log);
    EXPECT_EQ(flat(modal.shown().back().message), "Adapter 1: Write failed.Check transaction log for more details.");

    // Then the part's address, typed in decimal.
    mark = logMark();
    typeAndEnter(shell->slaveAddressText, "80");
    EXPECT_EQ(shell->slaveAddressText->GetValue(), "0x50");
    operation(S::ID_PROGRAM_VERIFY);
    log = logFrom(mark);
    for (const char* line : {"Base I2C Slave Address changed to 0x50.", "Adapter 1: Write succeeded.",
                             "Adapter 1: Verify succeeded.", "Summary: Adapter 1: succeeded."})
        EXPECT_TRUE(has(log, line)) << line << joined(log);
    EXPECT_EQ(statusLine(), "Verify 4096 bytes succeeded.");
    EXPECT_TRUE(asString(bench.velkin.readChip(VELKIN_1, 0, 0, 4096)) == bytes);
    EXPECT_EQ(asString(bench.velkin.readChip(VELKIN_2, 0, 0, 4096)), std::string(4096, '\xFF'));
    shot("e2e-6-eeprom");

    // 7. Erase 512 bytes from 0x100: the user picks a range and types it.
    mark = logMark();
    inDialog(S::ID_TOOL_ERASE, [&](wxDialog& dialog) {
        auto& range = dynamic_cast<w::_EraseParameters&>(dialog);
        range.addressRangeRadio->SetValue(true);
        wxCommandEvent picked(wxEVT_RADIOBUTTON, w::_EraseParameters::ID_ERASE_ADDRESS_RANGE);
        picked.SetEventObject(range.addressRangeRadio);
        range.addressRangeRadio->GetEventHandler()->ProcessEvent(picked);
        ASSERT_TRUE(range.startField->IsEnabled());
        range.startField->SetValue("0x100");
        range.lengthField->SetValue("512");
        click(&range, wxID_OK);
    });
    ASSERT_TRUE(busy());
    waitFor([&] { return !busy(); }, OPERATION_TIMEOUT_MS);
    ASSERT_FALSE(busy());
    log = logFrom(mark);
    for (const char* line :
         {"Adapter 1: Erase begin.", "Adapter 1: Erase succeeded.", "Summary: Adapter 1: succeeded."})
        EXPECT_TRUE(has(log, line)) << line << joined(log);
    const std::string chip = asString(bench.velkin.readChip(VELKIN_1, 0, 0, 4096));
    EXPECT_TRUE(chip.substr(0, 0x100) == bytes.substr(0, 0x100));
    // An EEPROM has no erase of its own: the range is written with zeros.
    EXPECT_EQ(chip.substr(0x100, 512), std::string(512, '\0'));
    EXPECT_TRUE(chip.substr(0x300) == bytes.substr(0x300));
    shot("e2e-7-erased");
}

// Step 8: one of two adapters unplugged in the middle of a Program. The other
// finishes; the summary, the log and a box name the lost one; its panel goes,
// and the frame goes on working with the adapter that is left.
TEST_F(ScreensEndToEnd, AnAdapterUnpluggedMidProgramFailsAloneAndTheFrameStaysUsable) {
    addAllAdapters();
    modal.answer(wxID_OK);
    choosePart("I2C EEPROM", "Generic", "24C256");
    tickOnly({0, 1});
    // The data from Fill: the pad pattern typed, 4096 bytes inserted.
    shell->padText->SetValue("5a a5 c3");
    modal.answer([](wxDialog& dialog) {
        dynamic_cast<wxTextEntryDialog&>(dialog).SetValue("4096");
        return wxID_OK;
    });
    command(S::ID_FILL, wxEVT_BUTTON);
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += "\x5A\xA5\xC3"[i % 3];
    ASSERT_TRUE(shell->hexEditor->data == bytes);

    // The second adapter goes a few transfers into the write of 64 pages (the
    // count starts when the fault is given).
    bench.velkin.fault(VELKIN_2, -1, "unplug-after-calls 20");
    std::size_t mark = logMark();
    modal.answer(wxID_OK);
    operation(S::ID_TOOL_PROGRAM);
    std::vector<std::string> log = logFrom(mark);
    for (const char* line :
         {"Adapters 1,2: Program Target begin.", "Adapter 1: Write succeeded.", "Adapter 2: Write failed.",
          "Summary: Adapter 1: succeeded.", "Summary: Adapter 2: Write failed."})
        EXPECT_TRUE(has(log, line)) << line << joined(log);
    EXPECT_EQ(flat(modal.shown().back().message), "Adapter 2: Write failed.Check transaction log for more details.");
    EXPECT_EQ(statusLine(), "Write 4096 bytes some operations failed.");
    EXPECT_TRUE(asString(bench.velkin.readChip(VELKIN_1, 0, 0, 4096)) == bytes);
    // Midway: the lost adapter's chip got the first pages only.
    const std::string lost = asString(bench.velkin.readChip(VELKIN_2, 0, 0, 4096));
    EXPECT_TRUE(lost.substr(0, 64) == bytes.substr(0, 64));
    EXPECT_EQ(lost.substr(4096 - 64), std::string(64, '\xFF'));
    EXPECT_TRUE(has(log, "Adapter 2: Communication error; adapter disconnected.")) << joined(log);
    EXPECT_TRUE(has(log, "Removed Velkin I2C/SPI at index 2 OV1100-000002.")) << joined(log);
    // The lost adapter's panel is gone; the others stay as they were.
    EXPECT_EQ(shell->findAdapterPanel(1), nullptr);
    ASSERT_EQ(shell->adapterPanels.size(), 3u);
    EXPECT_EQ(shell->findAdapterPanel(0)->gauge->label, "Write succeeded");
    shot("e2e-8-unplugged");

    // A further command works on the adapter that is left.
    mark = logMark();
    operation(S::ID_VERIFY);
    log = logFrom(mark);
    EXPECT_TRUE(has(log, "Adapter 1: Verify begin.")) << joined(log);
    EXPECT_TRUE(has(log, "Summary: Adapter 1: succeeded.")) << joined(log);
    EXPECT_EQ(statusLine(), "Verify 4096 bytes succeeded.");
    shot("e2e-8-then-verified");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
