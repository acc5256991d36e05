// The data-buffer commands of the main frame: Load File and Save File in the
// three formats with the pad pattern, Fill, Clear, and what each failure
// shows and keeps.

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/commands/CommandsFixture.h"
#include "ui/TransactionLog.h"
#include "ui/wx/frame/ShellCommandsParse.h"
#include "util/DataFileFactory.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using S = w::_Shell;

// One Intel HEX record with its checksum.
std::string hexRecord(int type, unsigned address, const std::vector<int>& bytes) {
    // Intel HEX checksum: add the count, both address bytes, the type and every data byte, and
    // keep the low byte of the two's complement, so the whole record sums to 0 mod 256. For the
    // end record, the sum 1 gives FF.
    int sum = static_cast<int>(bytes.size()) + static_cast<int>(address >> 8) + static_cast<int>(address & 0xFF) + type;
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(bytes.size()), address & 0xFFFF, type);
    std::string line = text;
    for (int b : bytes) {
        std::snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum += b;
    }
    std::snprintf(text, sizeof text, "%02X\n", (-sum) & 0xFF);
    return line + text;
}

// The end-of-file record: no data, type 1, checksum FF.
const std::string HEX_END = ":00000001FF\n";

// One S-record (S1: 16-bit address) with its checksum.
std::string s1Record(unsigned address, const std::vector<int>& bytes) {
    // An S1 count covers the two address bytes, the data and the checksum byte, hence data + 3.
    // The checksum is the one's complement of the sum's low byte: for S9030000FC, 03 + 00 + 00 =
    // 3, and ~3 gives FC.
    int sum = static_cast<int>(bytes.size()) + 3 + static_cast<int>(address >> 8) + static_cast<int>(address & 0xFF);
    char text[16];
    std::snprintf(text, sizeof text, "S1%02X%04X", static_cast<unsigned>(bytes.size()) + 3, address);
    std::string line = text;
    for (int b : bytes) {
        std::snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum += b;
    }
    std::snprintf(text, sizeof text, "%02X\n", ~sum & 0xFF);
    return line + text;
}

// Pad text is pairs of hex digits with only spaces between them. Tabs, single or odd digits, a 0x
// prefix and signs are invalid, and blank text is empty. bytes starts as {99}, so each case also
// shows that the output is replaced, and left empty on EMPTY and INVALID.
TEST(PadPatternParse, Table) {
    struct Case {
        const char* text;
        w::PadParse result;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"ff", w::PadParse::OK, {0xFF}},
        {"0a0B0c", w::PadParse::OK, {0x0A, 0x0B, 0x0C}},
        {"FF 0A", w::PadParse::OK, {0xFF, 0x0A}},
        {"  FF   0A  ", w::PadParse::OK, {0xFF, 0x0A}},
        {"", w::PadParse::EMPTY, {}},
        {"    ", w::PadParse::EMPTY, {}},
        {"1 2", w::PadParse::INVALID, {}},
        {"FFF", w::PadParse::INVALID, {}},
        {"0xFF", w::PadParse::INVALID, {}},
        {"FF\t0A", w::PadParse::INVALID, {}},
        {"\tFF", w::PadParse::INVALID, {}},
        {"-1", w::PadParse::INVALID, {}},
        {"GG", w::PadParse::INVALID, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> bytes{99};
        EXPECT_EQ(w::parsePadBytes(c.text, bytes), c.result) << '"' << c.text << '"';
        EXPECT_EQ(bytes, c.bytes) << '"' << c.text << '"';
    }
}

// The type comes from the text after the last dot, lower-cased and looked up in the two sets.
// Anything else is binary: no extension, a trailing dot, or .hex.bak. A bare "hex" still counts as
// Intel HEX.
TEST(DataFileTypeOf, ByLowerCasedExtension) {
    const std::set<std::string> hex{"hex"};
    const std::set<std::string> srec{"srec", "sre", "s19", "s2", "s3", "mot"};
    const std::pair<const char*, int> cases[] = {
        {"/d/DATA.HEX", DATA_FILE_TYPE_INTEL_HEX}, {"/d/data.Hex", DATA_FILE_TYPE_INTEL_HEX},
        {"/d/image.S19", DATA_FILE_TYPE_SRECORD},  {"/d/x.mot", DATA_FILE_TYPE_SRECORD},
        {"/d/a.s2", DATA_FILE_TYPE_SRECORD},       {"/d/file.bin", DATA_FILE_TYPE_BINARY},
        {"/d/noextension", DATA_FILE_TYPE_BINARY}, {"/d/archive.hex.bak", DATA_FILE_TYPE_BINARY},
        {"/d/ends.", DATA_FILE_TYPE_BINARY},       {"hex", DATA_FILE_TYPE_INTEL_HEX},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(w::dataFileTypeOf(path, hex, srec), type) << path;
}

// Room is whole bytes up to 1024, whole KB up to 1024 KB, then whole MB, so 1025 reads as "1 KB".
// A count may have surrounding spaces and must be 0 to 2147483647. Anything larger, empty, signed,
// fractional or in exponent form gives -1.
TEST(FillText, RoomAndCount) {
    const std::pair<long long, const char*> rooms[] = {
        {1, "1 bytes"},       {1024, "1024 bytes"}, {1025, "1 KB"},
        {1048576, "1024 KB"}, {1048577, "1 MB"},    {104857600, "100 MB"},
    };
    for (const auto& [room, text] : rooms) EXPECT_EQ(w::fillRoomText(room), text) << room;

    const std::pair<const char*, long long> counts[] = {
        {"7", 7},           {" 12 ", 12},
        {"0", 0},           {"2147483647", 2147483647LL},
        {"2147483648", -1}, {"99999999999999999999", -1},
        {"", -1},           {"abc", -1},
        {"-5", -1},         {"1.5", -1},
        {"1e3", -1},
    };
    for (const auto& [text, count] : counts) EXPECT_EQ(w::parseFillCount(text), count) << '"' << text << '"';
}

// A valid pattern is written back upper-cased. Each bad pattern shows one error box, answered OK,
// and the command stops there: the three boxes are all that appear, and no file dialog opens. The
// bad text is left as typed.
TEST_F(CommandsTest, APadPatternIsUpperCasedAndABadOneStopsLoadAndFillAtOnce) {
    shell->padText->ChangeValue("ff 0a");
    std::vector<int> pattern;
    EXPECT_TRUE(shell->parsePadPattern(pattern));
    EXPECT_EQ(pattern, (std::vector<int>{0xFF, 0x0A}));
    EXPECT_EQ(shell->padText->GetValue(), "FF 0A");

    shell->padText->ChangeValue("fff");
    modal.answer(wxID_OK);
    command(S::ID_LOAD_FILE_BUTTON);
    shell->padText->ChangeValue("");
    modal.answer(wxID_OK);
    command(S::ID_FILL);
    // Text outside ASCII is text, not nothing.
    shell->padText->ChangeValue(wxString::FromUTF8("\xC3\xA9"));
    modal.answer(wxID_OK);
    command(S::ID_FILL);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error: Pad pattern has an invalid format.Hex bytes must be entered:11 22 33 AA BB CC",
                              "Error: Pad pattern is empty.Hex bytes must be entered:11 22 33 AA BB CC",
                              "Error: Pad pattern has an invalid format.Hex bytes must be entered:11 22 33 AA BB CC"}));
    EXPECT_EQ(shell->padText->GetValue(), wxString::FromUTF8("\xC3\xA9"));
}

// Gaps take the pattern by absolute address, so an even address gets 0x12 and an odd one 0x34.
// Addresses 4 to 15 therefore read 12 34 … before the second record. The S-record at 0x8000 is
// likewise preceded by 0x8000 pad bytes.
TEST_F(CommandsTest, LoadFillsTheGapsWithThePadPatternByAbsoluteAddress) {
    const fs::path hex = folder / "gaps.hex";
    writeFile(hex, hexRecord(0, 0x0000, {1, 2, 3, 4}) + hexRecord(0, 0x0010, {5, 6, 7, 8}) + HEX_END);
    shell->padText->ChangeValue("12 34");
    answerFile(hex);
    command(S::ID_LOAD_FILE, wxEVT_MENU);
    std::string expected = "\x01\x02\x03\x04";
    for (int a = 4; a < 16; ++a) expected += static_cast<char>(a % 2 ? 0x34 : 0x12);
    expected += "\x05\x06\x07\x08";
    EXPECT_EQ(data(), expected);
    EXPECT_TRUE(shell->commandState & w::COMMAND_FLAG_DATA);

    const fs::path srec = folder / "high.S19";
    writeFile(srec, s1Record(0x8000, std::vector<int>(16, 0xAB)) + "S9030000FC\n");
    shell->padText->ChangeValue("EE");
    answerFile(srec);
    command(S::ID_LOAD_FILE_BUTTON);
    ASSERT_EQ(data().size(), 0x8010u);
    EXPECT_EQ(data().substr(0, 0x8000), std::string(0x8000, '\xEE'));
    EXPECT_EQ(data().substr(0x8000), std::string(16, '\xAB'));
    EXPECT_EQ(modal.shown().size(), 2u);  // the two file dialogs, no box
}

// Each failed load shows its file dialog and one error box, so the count stays even and the buffer
// keeps "keep". In sum.hex the bytes sum to 0x0E, which needs F2, not F0. noend.srec has no S9 end
// record. The missing files are deleted after the chooser has accepted them, so opening fails.
TEST_F(CommandsTest, AFailedLoadShowsWhyAndKeepsTheData) {
    struct Case {
        const char* name;
        std::string content;  // none: the file does not exist
        bool exists;
        const char* message;
    };
    // An extended linear address of 0x0640 puts the record at 100 MB.
    const Case cases[] = {
        {"sum.hex", ":0400000001020304F0\n" + HEX_END, true,
         "Error: The specified data file has an invalid checksum.  Aborting Read."},
        {"format.hex", hexRecord(0, 0, {1, 2}) + "garbage\n" + HEX_END, true,
         "Error: The specified data file is not in valid Intel Hex format.  Aborting Read."},
        {"noend.srec", s1Record(0, {1, 2}), true,
         "Error: The specified data file is not in valid S-Record format.  Aborting Read."},
        {"far.hex", hexRecord(0, 0, {9}) + hexRecord(4, 0, {0x06, 0x40}) + hexRecord(0, 0, {1}) + HEX_END, true,
         "Error: Failed to load file:Data file contained an address which was outside the maximum allowable 100 MB."},
        {"missing.hex", "", false, "Error: Unable to open data file.  Make sure it exists and is readable."},
        {"missing.bin", "", false, "Error: Unable to open data file.  Make sure it exists and is readable."},
    };
    for (const Case& c : cases) {
        setData("keep");
        const fs::path path = folder / c.name;
        writeFile(path, c.content);
        if (c.exists)
            answerFile(path);
        else
            answerFile(path, [path] { fs::remove(path); });
        modal.answer(wxID_OK);
        command(S::ID_LOAD_FILE_BUTTON);
        ASSERT_EQ(modal.shown().size() % 2, 0u) << c.name;
        EXPECT_EQ(messages().back(), c.message) << c.name;
        EXPECT_EQ(data(), "keep") << c.name;
    }
}

// These cases only warn: a type 5 start linear address record, and an S5 count record claiming two
// records where there is one data record. Both still load 01 02. n++ names the first file
// start.hex and the second count.srec.
TEST_F(CommandsTest, LoadWarningsStillTakeTheData) {
    const std::pair<std::string, const char*> cases[] = {
        {hexRecord(0, 0, {1, 2}) + hexRecord(5, 0, {0, 0, 1, 0}) + HEX_END,
         "Warning: A Start Segment Address Record, or a Start Linear Address Record was encountered.  The data "
         "associated with this record has been ignored.  Load succeeded."},
        {s1Record(0, {1, 2}) + "S5030002FA\n" + "S9030000FC\n",
         "Warning: Number of records in file does not match the number in the count record.  Load succeeded."},
    };
    int n = 0;
    for (const auto& [content, message] : cases) {
        setData("keep");
        const fs::path path = folder / (n++ ? "count.srec" : "start.hex");
        writeFile(path, content);
        answerFile(path);
        modal.answer(wxID_OK);
        command(S::ID_LOAD_FILE_BUTTON);
        EXPECT_EQ(messages().back(), message);
        EXPECT_EQ(data(), "\x01\x02");
    }
}

// 300 bytes, i * 7 truncated to a char. Each is saved in the format its extension picks, then
// loaded back into an emptied buffer. The six dialogs are three save and three load choosers.
TEST_F(CommandsTest, SaveWritesEachFormatAndLoadsBackTheSameBytes) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
    for (const char* name : {"out.hex", "out.s19", "out.bin"}) {
        setData(bytes);
        answerFile(folder / name);
        command(S::ID_SAVE_FILE_BUTTON);
        setData("");
        answerFile(folder / name);
        command(S::ID_LOAD_FILE_BUTTON);
        EXPECT_EQ(data(), bytes) << name;
    }
    EXPECT_EQ(readFile(folder / "out.bin"), bytes);
    EXPECT_EQ(readFile(folder / "out.hex").substr(0, 1), ":");
    EXPECT_EQ(readFile(folder / "out.s19").substr(0, 1), "S");
    EXPECT_EQ(modal.shown().size(), 6u);  // file dialogs only: no box, no success text
}

// A folder is created at the path after the chooser accepts it, so the write fails. Exactly the
// chooser and one error box appear, with the couldNotWriteMessage text. The folder stays and the
// buffer is unchanged.
TEST_F(CommandsTest, AFailedSaveSaysSoAndNothingElse) {
    setData("abc");
    // Chosen, and then a folder of that name is in the way.
    const fs::path path = folder / "out%d.hex";
    answerFile(path, [path] { fs::create_directory(path); });
    modal.answer(wxID_OK);
    command(S::ID_SAVE_FILE, wxEVT_MENU);
    ASSERT_EQ(modal.shown().size(), 2u);
    EXPECT_EQ(messages()[1], "Error: " + flat(ui::_::couldNotWriteMessage("data file", path.string())));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(data(), "abc");
}

// In insert mode, typing one hex digit at position 1 adds a placeholder byte. Save writes only the
// two settled bytes. A second pending digit is then discarded by Load, which replaces the whole
// buffer, so settledSize() matches the file's three bytes.
TEST_F(CommandsTest, AHalfTypedDigitIsNeitherSavedNorKeptByLoad) {
    setData("\x11\x22");
    shell->hexEditor->overwrite = 0;
    shell->hexEditor->cursor = 1;
    shell->hexEditor->handleKey('A', false, false, false);
    ASSERT_EQ(data().size(), 3u);  // the pending digit's placeholder
    answerFile(folder / "typed.bin");
    command(S::ID_SAVE_FILE_BUTTON);
    EXPECT_EQ(readFile(folder / "typed.bin"), "\x11\x22");

    shell->hexEditor->cursor = 0;
    shell->hexEditor->handleKey('B', false, false, false);
    writeFile(folder / "in.bin", "xyz");
    answerFile(folder / "in.bin");
    command(S::ID_LOAD_FILE_BUTTON);
    EXPECT_EQ(data(), "xyz");
    EXPECT_EQ(shell->hexEditor->settledSize(), 3u);
}

// overwrite 0 inserts at the cursor and 1 overwrites; count is the text typed into the count
// dialog.
struct FillCase {
    const char* name;
    std::string data;
    int cursor;
    int overwrite;
    const char* pattern;
    const char* count;
    std::string expected;
};

// The pattern repeats from its first byte for count bytes: seven bytes of 01 02 03 give 01 02 03
// 01 02 03 01. Overwriting five bytes at 2 of a 4-byte buffer runs past the end and grows it to 7.
// Inserting shifts A2 right.
TEST_F(CommandsTest, FillInsertsOrOverwritesWithThePatternFromTheCursor) {
    const FillCase cases[] = {
        {"insert into empty", "", 0, 0, "01 02 03", "7", "\x01\x02\x03\x01\x02\x03\x01"},
        {"overwrite past the end", "\xA1\xA2\xA3\xA4", 2, 1, "EE", "5", "\xA1\xA2\xEE\xEE\xEE\xEE\xEE"},
        {"overwrite inside", "\xA1\xA2\xA3\xA4", 1, 1, "0b", "2", "\xA1\x0B\x0B\xA4"},
        {"insert in the middle", "\xA1\xA2", 1, 0, "c0 c1", "3", "\xA1\xC0\xC1\xC0\xA2"},
    };
    for (const FillCase& c : cases) {
        setData(c.data);
        shell->hexEditor->cursor = c.cursor;
        shell->hexEditor->overwrite = c.overwrite;
        shell->padText->ChangeValue(c.pattern);
        answerCount(c.count);
        command(S::ID_FILL);
        EXPECT_EQ(data(), c.expected) << c.name;
    }
    EXPECT_EQ(modal.shown().size(), 4u);  // the count dialogs only
}

// The title and text follow the mode. The message is the dialog's static texts joined with line
// ends dropped, hence "toinsert". An empty buffer has the full 100 MB room. Cancel leaves the data
// as it was.
TEST_F(CommandsTest, TheFillDialogSaysModeRoomAndPattern) {
    setData("");
    shell->hexEditor->overwrite = 0;
    shell->padText->ChangeValue("ab");
    std::string message;
    answerCount("1", &message);
    command(S::ID_FILL);
    EXPECT_EQ(modal.shown().at(0).title, "Insert Bytes");
    EXPECT_EQ(message, "Enter the number of bytes toinsert at the current position.Maximum is 100 MB."
                       "Fill with: ABCount (bytes):");

    setData(std::string(2048, 'x'));
    shell->hexEditor->overwrite = 1;
    shell->hexEditor->cursor = 2048;
    modal.answer(wxID_CANCEL);
    command(S::ID_FILL);
    EXPECT_EQ(modal.shown().at(1).title, "Overwrite Bytes");
    EXPECT_EQ(data().size(), 2048u);
}

// Each count shows the entry dialog and then one error box. 4294967297 is 2^32 + 1, which a 32-bit
// cut would turn into 1, yet it must still be refused. The buffer stays "ab".
TEST_F(CommandsTest, ACountThatIsNotAPositiveNumberFillsNothing) {
    for (const char* count : {"0", "", "ten", "-3", "4294967297", "99999999999999999999", "5\xC3\xA9"}) {
        setData("ab");
        answerCount(count);
        modal.answer(wxID_OK);
        command(S::ID_FILL);
        EXPECT_EQ(messages().back(), "Error: Input was not a positive, 31-bit integer.") << count;
        EXPECT_EQ(data(), "ab") << count;
    }
}

// The buffer is 3 bytes short of the limit, so the maximum count is cut to 3 with a warning. The
// frame's starting pad text inserts FF FF FF ahead of the old zeros. Once full, insert mode, and
// overwrite mode at the end, show the error at once with no count dialog.
TEST_F(CommandsTest, FillNeverTakesTheBufferBeyondOneHundredMegabytes) {
    const std::size_t limit = DATA_FILE_MAXIMUM_SIZE;
    setData(std::string(limit - 3, '\0'));
    shell->hexEditor->overwrite = 0;
    shell->hexEditor->cursor = 0;
    answerCount("2147483647");
    modal.answer(wxID_OK);
    command(S::ID_FILL);
    EXPECT_EQ(messages().back(), "Warning: Reduced number of bytes to 3.");
    EXPECT_EQ(data().size(), limit);
    EXPECT_EQ(data().substr(0, 4), std::string("\xFF\xFF\xFF\0", 4));

    // Full: in insert mode, and in overwrite mode at the end, no dialog.
    modal.answer(wxID_OK);
    command(S::ID_FILL);
    shell->hexEditor->overwrite = 1;
    shell->hexEditor->cursor = static_cast<int>(limit);
    modal.answer(wxID_OK);
    command(S::ID_FILL);
    const std::string full = "Error: This operation would cause the data buffer to become too large.  Limit is 100 MB.";
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Insert Bytes: ", "Warning: Reduced number of bytes to 3.", full, full}));
    EXPECT_EQ(data().size(), limit);
}

// Clear empties the data, drops the data flag and sets the status back to "Ready.". Clearing an
// empty buffer still raises a change event, so changes reaches 2. Skip lets the frame's own
// handler see each event too.
TEST_F(CommandsTest, ClearEmptiesTheBufferAndResetsTheProgressDisplay) {
    setData("abc");
    shell->statusText->SetLabel("Write 3 bytes succeeded.");
    int changes = 0;
    shell->hexEditor->Bind(wxEVT_COMMAND_HEXEDIT_CHANGED, [&changes](wxCommandEvent& e) {
        ++changes;
        e.Skip();
    });
    command(S::ID_CLEAR_DATA);
    EXPECT_EQ(data(), "");
    EXPECT_FALSE(shell->commandState & w::COMMAND_FLAG_DATA);
    EXPECT_EQ(shell->statusText->GetLabel(), "Ready.");
    command(S::ID_CLEAR_DATA);  // already empty: still a change notification
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
