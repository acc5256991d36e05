/*
 * Tests the part chooser: its three filtering lists of device type, manufacturer and part, the
 * preselection of a current part, and loading a custom part file. The filter tests feed a fixed
 * catalogue through fake models. After each pick they check every list's rows and selection, the
 * description and the OK button. The part-file tests wire a real flash model to a user interface
 * whose drain shows queued errors in boxes, and answer the file dialog with files made in a
 * temporary folder. Every click runs inside the chooser's modal loop through runModal, so boxes it
 * opens go to the harness's answers.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "app/Instance.h"
#include "model/flash/FlashDevice.h"
#include "model/flash/FlashModel.h"
#include "tests/ui/dialogs/DialogTesting.h"
#include "tests/ui/support/FakeModels.h"
#include "tests/ui/support/GuiTest.h"
#include "tests/ui/support/TestUserInterface.h"
#include "ui/wx/dialogs/FlashSelect.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::tests {
namespace {

namespace fs = std::filesystem;
using ui::wx::_::_FlashSelect;
using Exception = data::_::_Exception;
using Texts = std::vector<std::string>;

// The steps expect an empty text when the list has no selection.
std::string selected(wxListCtrl* list) { return _FlashSelect::selectedText(list).utf8_string(); }

// The user's click on the row of that text.
void choose(wxListCtrl* list, const std::string& text) {
    // Searched from the first row (-1). A failed ASSERT here returns from this helper only, so the
    // calling test goes on with its later checks.
    const long row = list->FindItem(-1, wxString::FromUTF8(text));
    ASSERT_GE(row, 0) << text;
    // Selected and focused together, as a click leaves a row.
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Relies on the dialog having an OK button; a null from FindWindow is not checked.
bool okEnabled(_FlashSelect& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

class FlashSelectTest : public GuiTest {
protected:
    // reloadParts reads the lists through the user interface, so gui must be set before it.
    _FlashSelect& dialog(ui::wx::_::_Gui& userInterface) {
        auto* made = new _FlashSelect(frame());
        made->gui = &userInterface;
        made->reloadParts();
        return *made;
    }
};

// Sorted by part name, as the part database lists them.
std::vector<FakeModels::FlashInfo> catalogue() {
    return {
        {"Arvo", "I2C EEPROM", "2 Kbit I2C EEPROM", "AV24C02"},
        {"Arvo", "SPI Flash", "16 Mbit SPI NOR flash", "AV25Q16"},
        {"Bexley", "I2C EEPROM", "32 Kbit I2C EEPROM", "BX24C32"},
        {"Bexley", "SPI EEPROM", "64 Kbit SPI EEPROM", "BX25640"},
        {"Corlan", "SPI Flash", "8 Mbit SPI NOR flash", "CL25F08"},
        {"aster", "SPI Flash", "4 Mbit SPI NOR flash", "as25x04"},
    };
}

// The part chooser over the fake models, which list the catalogue.
class FlashSelectFilterTest : public FlashSelectTest {
protected:
    // Set in the constructor body, before any dialog is made, since dialog() lists the parts at
    // once.
    FlashSelectFilterTest() { models.parts = catalogue(); }

    // Declared before models, which is built over it, so ui is constructed first.
    TestUserInterface ui;
    FakeModels models{ui};
};

TEST_F(FlashSelectFilterTest, TheThreeListsFollowEachOther) {
    _FlashSelect& chooser = dialog(ui);
    const Texts allTypes = {"All", "I2C EEPROM", "SPI EEPROM", "SPI Flash"};
    const Texts allMakers = {"All", "Arvo", "Bexley", "Corlan", "aster"};  // byte order: capitals first

    enum Pick { NONE, TYPE, MAKER, PART };
    // pick names the list clicked, with NONE for the state as opened. text is the row clicked;
    // types, makers and parts are the expected rows; type, maker and part are the expected
    // selections, empty for none.
    struct Step {
        Pick pick;
        const char* text;
        Texts types, makers, parts;
        const char* type;
        const char* maker;
        const char* part;
        const char* description;  // and OK enabled when not empty
    } steps[] = {
        {NONE,
         "",
         allTypes,
         allMakers,
         {"AV24C02", "AV25Q16", "BX24C32", "BX25640", "CL25F08", "as25x04"},
         "All",
         "All",
         "",
         ""},
        {TYPE,
         "SPI Flash",
         allTypes,
         {"All", "Arvo", "Corlan", "aster"},
         {"AV25Q16", "CL25F08", "as25x04"},
         "SPI Flash",
         "All",
         "",
         ""},
        // A manufacturer narrows the parts, not the device types.
        {MAKER, "Corlan", allTypes, {"All", "Arvo", "Corlan", "aster"}, {"CL25F08"}, "SPI Flash", "Corlan", "", ""},
        {PART,
         "CL25F08",
         allTypes,
         {"All", "Arvo", "Corlan", "aster"},
         {"CL25F08"},
         "SPI Flash",
         "Corlan",
         "CL25F08",
         "8 Mbit SPI NOR flash"},
        // Still listed under the new type: manufacturer and part stay chosen.
        {TYPE, "All", allTypes, allMakers, {"CL25F08"}, "All", "Corlan", "CL25F08", "8 Mbit SPI NOR flash"},
        // Not listed any more: the manufacturer falls back to All, the part is dropped.
        {TYPE, "I2C EEPROM", allTypes, {"All", "Arvo", "Bexley"}, {"AV24C02", "BX24C32"}, "I2C EEPROM", "All", "", ""},
        {MAKER, "Bexley", allTypes, {"All", "Arvo", "Bexley"}, {"BX24C32"}, "I2C EEPROM", "Bexley", "", ""},
    };
    // The whole sequence runs in one modal loop; the script leaves the chooser open and runModal
    // ends it.
    runModal(modal, chooser, [&] {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.text);
            if (s.pick == TYPE)
                choose(chooser.deviceTypeList, s.text);
            else if (s.pick == MAKER)
                choose(chooser.manufacturerList, s.text);
            else if (s.pick == PART)
                choose(chooser.partList, s.text);
            // Traced: after SPI Flash and Corlan, type All keeps Corlan, so the parts stay CL25F08
            // alone. I2C EEPROM has no Corlan part, so the maker falls back to All and the parts
            // become the two I2C ones.
            EXPECT_EQ(listRows(chooser.deviceTypeList), s.types);
            EXPECT_EQ(listRows(chooser.manufacturerList), s.makers);
            EXPECT_EQ(listRows(chooser.partList), s.parts);
            EXPECT_EQ(selected(chooser.deviceTypeList), s.type);
            EXPECT_EQ(selected(chooser.manufacturerList), s.maker);
            EXPECT_EQ(selected(chooser.partList), s.part);
            EXPECT_EQ(chooser.selectedDeviceText->GetValue().utf8_string(), s.description);
            EXPECT_EQ(okEnabled(chooser), *s.description != '\0');
            // OK and selectedPart follow the description: a part counts as chosen exactly when its
            // description shows.
            EXPECT_EQ(chooser.selectedPart >= 0, *s.description != '\0');
        }
        // No selection: a double click does nothing.
        activate(chooser.partList, 0);
        EXPECT_TRUE(chooser.IsModal());
    });
    // All filtering happens in the dialog: the models were asked to list parts once, by
    // reloadParts, and no selectPart went out since OK was never taken.
    EXPECT_EQ(models.requests(), Texts{"listParts"});
}

TEST_F(FlashSelectFilterTest, PreselectsTheExactNameFirstAndIgnoresCaseOnlyAsTheFallback) {
    // Two names that differ only in case, plus BX24C32, which the cases reach only by ignoring
    // case.
    models.parts = {
        {"Arvo", "SPI Flash", "upper", "AB25X"},
        {"Bexley", "I2C EEPROM", "32 Kbit", "BX24C32"},
        {"arvo", "SPI Flash", "lower", "ab25x"},
    };
    struct Case {
        const char* current;
        const char* preselected;  // empty: none
        const char* description;
    } cases[] = {
        {"ab25x", "ab25x", "lower"},
        {"AB25X", "AB25X", "upper"},
        {"Ab25X", "AB25X", "upper"},
        {"bx24c32", "BX24C32", "32 Kbit"},
        {"ZZ", "", ""},
    };
    // "ab25x" and "AB25X" each pick their exact row. "Ab25X" has no exact match and falls back to
    // AB25X, and "bx24c32" to BX24C32. "ZZ" matches nothing, so there is no selection and OK stays
    // disabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        _FlashSelect& chooser = dialog(ui);
        chooser.selectPart(c.current);
        EXPECT_EQ(selected(chooser.partList), c.preselected);
        EXPECT_EQ(chooser.selectedDeviceText->GetValue().utf8_string(), c.description);
        EXPECT_EQ(okEnabled(chooser), *c.preselected != '\0');
        if (*c.preselected) {
            // A double click takes the part as OK does: the exact name is selected.
            models.takeRequests();
            const long row = chooser.partList->FindItem(-1, wxString::FromUTF8(c.preselected));
            EXPECT_EQ(runModal(modal, chooser, [&] { activate(chooser.partList, row); }), wxID_OK);
            // The request carries the listed name exactly, case kept.
            EXPECT_EQ(models.requests(), Texts{std::string("selectPart ") + c.preselected});
        }
        chooser.Destroy();
        idle();
    }
}

// The windowing user interface's part in a part-file load: the flash model's
// errors are queued, and the drain shows each in an error box over the window
// the dialog named as the boxes' parent.
class DrainingUserInterface : public TestUserInterface {
public:
    // Keeps the base class's event record and also holds the message for the drain; queuedReport
    // lets a test compare a box with the reader's own text.
    void queueMessage(const Exception& error, int adapter) override {
        TestUserInterface::queueMessage(error, adapter);
        queued.push_back(error.message);
        queuedReport = error.message;
    }
    void flushMessages(bool quiet) override {
        TestUserInterface::flushMessages(quiet);
        // Thrown before any queued box is shown and without clearing the queue; the exception
        // carries code 2.
        if (!flushFailure.empty()) throw Exception(flushFailure, 2);
        // Boxes go over dialogParent, which the chooser moves through its setDialogParent hook.
        for (const std::string& message : queued) ui::wx::_::showErrorBox(dialogParent, "%s", message);
        queued.clear();
    }

    wxWindow* dialogParent = nullptr;
    std::vector<std::string> queued;
    std::string queuedReport;  // the last message queued
    std::string flushFailure;
};

class PartFileTest : public FlashSelectTest {
protected:
    PartFileTest() {
        // The part database is the process's: start from an empty one, not
        // from the parts an earlier test read.
        model::flash::_::partDatabase.clear();
        // Counts each listing and forwards it to the real model, so a test can tell whether the
        // lists were reloaded.
        keep(ui.sigListParts.connect([this](std::vector<FakeModels::FlashInfo>* out) {
            ++listings;
            model.listParts(out);
        }));
        // Forwards to the model and records its return, the parts read or -1.
        keep(ui.sigLoadPartFile.connect([this](const std::string& path) {
            const int read = model.loadPartFile(path);
            loads.push_back(read);
            return read;
        }));
        // The model's errors go to the interface's queue, and the drain later shows them.
        keep(model.sigError.connect([this](const Exception& error, int index) { ui.queueMessage(error, index); }));

        // The process id keeps concurrent runs apart, and leftovers of an earlier run are removed
        // first.
        folder = fs::temp_directory_path() / ("kestrane-part-files-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        // A directory named like a part file, for the "path is a directory" refusal.
        fs::create_directories(folder / "folder.xml");
        write("good.xml", GOOD_PARTS);
        // The good content under an upper-case extension, refused for not ending with .xml.
        write("GOOD.XML", GOOD_PARTS);
        // A capacity that is no number, so the refusal carries the reader's own message.
        write("bad.xml", "<devices><device><deviceName>BAD1</deviceName><capacity>lots</capacity></device></devices>");
        write("empty.xml", "");
        // A link to the good file, refused as a symbolic link.
        fs::create_symlink(folder / "good.xml", folder / "link.xml");
        std::ofstream(folder / "huge.xml").close();
        fs::resize_file(folder / "huge.xml", 104857601);  // sparse: one byte over 100 MB
    }
    ~PartFileTest() override { fs::remove_all(folder); }

    // Held as scoped connections. Declared after ui and model, they are destroyed first and
    // disconnect before the signals' owners go.
    void keep(boost::signals2::connection c) { connections.emplace_back(c); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // dialogParent starts at the frame, and the hook maps null back to the frame, which the tests
    // check after each load.
    _FlashSelect& opened() {
        _FlashSelect& chooser = dialog(ui);
        ui.dialogParent = frame();
        chooser.setDialogParent = [this](wxWindow* parent) { ui.dialogParent = parent ? parent : frame(); };
        return chooser;
    }

    // The file dialog, answered with this file; `vanish`: the file is deleted
    // once chosen, before the load.
    void answerFile(const fs::path& path, bool vanish = false) {
        // A file that must vanish is first written as a good copy so the file dialog can take its
        // path, then removed after the choice so the load finds nothing.
        if (vanish) write(path.filename().string(), GOOD_PARTS);
        modal.answer([path, vanish](wxDialog& dialog) {
            auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
            EXPECT_EQ(chooser.GetMessage(), "Load Custom Part from File");
            chooser.SetPath(path.string());
            // The native chooser takes the path only once it has read the folder.
            for (int wait = 0; wait < 100 && chooser.GetPath() != path.string(); ++wait) yieldFor(10);
            EXPECT_EQ(chooser.GetPath(), path.string());
            if (vanish) fs::remove(path);
            return wxID_OK;
        });
    }

    static constexpr const char* GOOD_PARTS = R"(<devices>
  <device>
    <deviceName>KT24T02</deviceName>
    <manufacturerName>Testworks</manufacturerName>
    <deviceDescription>2 Kbit test EEPROM</deviceDescription>
    <deviceAlgorithm>I2C EEPROM</deviceAlgorithm>
    <capacity>256</capacity>
    <baseDeviceAddress>0x50</baseDeviceAddress>
    <maxBitrate>400</maxBitrate>
    <writeTime>7500</writeTime>
    <addressWidth>1</addressWidth>
    <pageShift>0</pageShift>
    <writeSize>8</writeSize>
  </device>
</devices>)";

    DrainingUserInterface ui;
    model::flash::_::_FlashModel model;
    std::vector<boost::signals2::scoped_connection> connections;
    fs::path folder;
    // Reset by tests that count only the listings made after the chooser opened.
    int listings = 0;
    std::vector<int> loads;  // what each load returned: the parts read, or -1
};

TEST_F(PartFileTest, AGoodFileAddsItsPartsToTheLists) {
    _FlashSelect& chooser = opened();
    // An empty database: only the two "All" rows, no part, OK disabled.
    EXPECT_EQ(listRows(chooser.deviceTypeList), Texts{"All"});
    EXPECT_EQ(listRows(chooser.manufacturerList), Texts{"All"});
    EXPECT_EQ(listRows(chooser.partList), Texts{});
    EXPECT_FALSE(okEnabled(chooser));

    answerFile(folder / "good.xml");
    // The load runs from the button while the chooser is open, and the new part shows at once in
    // all three lists.
    const int result = runModal(modal, chooser, [&] {
        click(&chooser, _FlashSelect::ID_FLASH_SELECT_LOAD_PART_FILE);
        EXPECT_EQ(listRows(chooser.partList), Texts{"KT24T02"});
        EXPECT_EQ(listRows(chooser.manufacturerList), (Texts{"All", "Testworks"}));
        EXPECT_EQ(listRows(chooser.deviceTypeList), (Texts{"All", "I2C EEPROM"}));
    });
    // A load leaves the chooser open, so runModal ended it.
    EXPECT_EQ(result, STILL_OPEN);
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_EQ(modal.shown().size(), 1u);  // the file dialog only
    EXPECT_EQ(ui.dialogParent, frame());
    // No error was queued, so the drain ran once with nothing to show.
    EXPECT_EQ(ui.events, Texts{"flushMessages 0"});
}

TEST_F(PartFileTest, EachRefusedFileIsAnErrorBoxOverTheChooserWhichStaysOpen) {
    struct Case {
        const char* file;
        const char* message;  // null: the reader's own report
    } cases[] = {
        {"missing.xml", "Error loading file: file does not exist."},
        {"folder.xml", "Error loading file: path is a directory."},
        {"link.xml", "Error loading file: path is a symbolic link."},
        {"empty.xml", "Error loading file: file is empty"},
        {"GOOD.XML", "Error loading file: filename does not end with .xml."},
        {"huge.xml", "Data file is larger than the maximum allowable 100 MB."},
        {"bad.xml", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        _FlashSelect& chooser = opened();
        listings = 0;
        loads.clear();
        ui.events.clear();
        // Only missing.xml vanishes; every other file exists at choice time, made in the
        // constructor or never created.
        answerFile(folder / c.file, c.file == std::string("missing.xml"));
        wxWindow* parent = nullptr;
        std::string message;
        // The second answer takes the error box and records its parent and its text with line ends
        // removed.
        modal.answer([&](wxDialog& box) {
            parent = box.GetParent();
            message = withoutLineEnds(dynamic_cast<wxMessageDialogBase&>(box).GetMessage().utf8_string());
            return wxID_OK;
        });
        const int result =
            runModal(modal, chooser, [&] { click(&chooser, _FlashSelect::ID_FLASH_SELECT_LOAD_PART_FILE); });
        EXPECT_EQ(result, STILL_OPEN);
        EXPECT_EQ(loads, std::vector<int>{-1});
        EXPECT_EQ(parent, &chooser);
        ASSERT_EQ(ui.events.size(), 2u);
        // rfind at position 0 checks only a prefix, since the rest of the event is the message
        // itself.
        EXPECT_EQ(ui.events[0].rfind("message -2 2 ", 0), 0u) << ui.events[0];
        EXPECT_EQ(ui.events[1], "flushMessages 0");
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_EQ(message, withoutLineEnds(ui.queuedReport));
        // Even a refused file reloads the lists once.
        EXPECT_EQ(listings, 1) << "the lists are reloaded";
        // Once the box is closed, boxes go back to the frame.
        EXPECT_EQ(ui.dialogParent, frame());
        EXPECT_EQ(listRows(chooser.partList), Texts{});
        chooser.Destroy();
        idle();
    }
}

TEST_F(PartFileTest, AFailingDrainIsShownOverTheChooserAndTheBoxesGoBackToTheMainFrame) {
    _FlashSelect& chooser = opened();
    // The drain throws this after the load, so a second box shows it over the chooser.
    ui.flushFailure = "Message queue 50% full";
    answerFile(folder / "good.xml");
    modal.answer(wxID_OK);
    runModal(modal, chooser, [&] { click(&chooser, _FlashSelect::ID_FLASH_SELECT_LOAD_PART_FILE); });
    // The file dialog and the box showing the drain's failure.
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(modal.shown()[1].message, "Message queue 50% full");
    EXPECT_EQ(ui.dialogParent, frame());
    // The load itself went through, and the lists show it.
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_EQ(listRows(chooser.partList), Texts{"KT24T02"});
}

TEST_F(PartFileTest, CancellingTheFileDialogChangesNothing) {
    _FlashSelect& chooser = opened();
    listings = 0;
    // The file dialog is cancelled, so no load, listing or drain follows.
    modal.answer(wxID_CANCEL);
    runModal(modal, chooser, [&] { click(&chooser, _FlashSelect::ID_FLASH_SELECT_LOAD_PART_FILE); });
    EXPECT_EQ(listings, 0);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(ui.events.empty());
}

using ScreensPartChooser = FlashSelectTest;

// The part library beside the program, filtered to one maker's SPI flash.
TEST_F(ScreensPartChooser, FilteredToOneMaker) {
    // The instance reads the library into an empty database, as at start-up.
    model::flash::_::partDatabase.clear();
    // The real user interface and instance, which read the part library beside the program into
    // the cleared database.
    auto gui = std::make_shared<ui::wx::_::_Gui>();
    app::_::_Instance instance(gui);
    _FlashSelect& chooser = dialog(*gui);
    runModal(modal, chooser, [&] {
        EXPECT_EQ(listRows(chooser.manufacturerList),
                  (Texts{"All", "Atmel", "Generic", "GigaDevice", "Macronix", "Micron", "SST", "Winbond"}));
        choose(chooser.manufacturerList, "Winbond");
        choose(chooser.partList, "W25Q16JV");
        EXPECT_EQ(selected(chooser.deviceTypeList), "All");
        EXPECT_EQ(listRows(chooser.partList).size(), 12u);
        const wxString description = chooser.selectedDeviceText->GetValue();
        // The description field must be wide enough for the whole text of the chosen part.
        EXPECT_GE(chooser.selectedDeviceText->GetClientSize().x,
                  chooser.selectedDeviceText->GetTextExtent(description).x)
            << "the description is cut off: " << description;
        // Saves a picture of the filtered chooser under the name "part-chooser".
        screen(&chooser, "part-chooser");
    });
    // Destroyed and idled before the test ends, as the loop tests do.
    chooser.Destroy();
    idle();
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
