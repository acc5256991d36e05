// The editor's rules on a fake view: keys, the pending digit, selection,
// mouse hits, clipboard text and layout.

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeHexView.h"
#include "util/DataFile.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using Logic = ui::wx::_::_HexEditLogic;

// One key press as handleKey takes it: a code and three modifier flags. The helpers below build it
// by aggregate initialization in field order, so each sets only the flags it names and the rest
// stay false.
struct Key {
    int code;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};
Key plain(int code) { return {code}; }
Key shifted(int code) { return {code, false, false, true}; }
Key ctrl(int code) { return {code, true, false, false}; }
Key ctrlShift(int code) { return {code, true, false, true}; }
Key alt(int code) { return {code, false, true, false}; }

// Marks "no selection" in the selection fields of KeyCase and LimitCase; the case's selEnd is then
// never read, so the tables put 0 there.
constexpr int NONE = -1;

// A start state, the keys typed, and the end state. Data are hexadecimal pairs,
// or "#n" for the counting bytes 0 to n-1; a null end data means unchanged.
struct KeyCase {
    const char* name;
    const char* data;
    // Index of the cursor before the keys; it may equal the data size, the empty cell after the
    // last byte.
    int cursor;
    // Copied into view.overwrite: 0 is insert mode, 1 is overwrite mode, as the table's case names
    // show.
    int overwrite;
    // Copied into cursorArea: 0 puts the cursor in the hexadecimal column, 1 in the character
    // column.
    int area;
    int selStart, selEnd;  // NONE: no selection
    std::vector<Key> keys;
    const char* endData;
    int endCursor;
    // The digit character expected in pendingNibble afterwards, or 0 when no half-typed byte
    // remains.
    char endPending;
    int endSelStart, endSelEnd;
    // Changed events sent by the keys alone; load zeroes the fake's count, so the event of loading
    // is not included.
    int events;
    // Compared with the last handleKey result only: true means that key returned false, leaving it
    // for the parent (Escape, Tab).
    bool passedOn = false;  // the last key was passed on
};

// Test names and failures show the case by its name.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// "#32" becomes counting(32), bytes 0 to 31; anything else is read as blank-separated hexadecimal
// pairs. An empty text is not '#' (its first char is the terminator) and parses to no bytes.
std::string bytesOf(const char* text) {
    if (text[0] == '#') return counting(std::stoi(text + 1));
    return hexBytes(text);
}

// Compares bytes as their clipboard text, so a failing case prints readable pairs instead of raw
// characters.
std::string hexOf(const std::string& bytes) { return Logic::formatHexText(bytes.data(), bytes.size()); }

// Each row of keyCases becomes one test, named by its name through PrintTo and the name generator.
class KeyTable : public testing::TestWithParam<KeyCase> {};

// Builds the start state, types the keys, then checks data, cursor, pending digit, selection,
// event count and whether the last key was taken.
TEST_P(KeyTable, EndState) {
    const KeyCase& k = GetParam();
    FakeHexView view;
    // Set before load, which only touches the data, the selection flag and the cursor, so the mode
    // holds when the keys arrive.
    view.overwrite = k.overwrite;
    view.load(bytesOf(k.data), k.cursor);
    view.cursorArea = k.area;
    // Set after load, since load clears selecting.
    if (k.selStart != NONE) view.select(k.selStart, k.selEnd);

    // Ends holding the result of the last key only; earlier results are overwritten.
    bool taken = true;
    for (const Key& key : k.keys) taken = view.handleKey(key.code, key.ctrl, key.alt, key.shift);

    // A null endData means the data must equal the start data.
    const std::string expected = k.endData ? bytesOf(k.endData) : bytesOf(k.data);
    EXPECT_EQ(hexOf(view.data), hexOf(expected));
    EXPECT_EQ(view.cursor, k.endCursor);
    EXPECT_EQ(view.pendingNibble, k.endPending);
    if (k.endSelStart == NONE) {
        EXPECT_FALSE(view.selecting);
    } else {
        EXPECT_TRUE(view.selecting);
        EXPECT_EQ(view.selectionStart, k.endSelStart);
        EXPECT_EQ(view.selectionEnd, k.endSelEnd);
    }
    // Counts only the events of the keys, because load reset the fake's counter after its own
    // notify.
    EXPECT_EQ(view.events, k.events);
    EXPECT_EQ(taken, !k.passedOn);
}

// clang-format off
const KeyCase keyCases[] = {
    // Pending digit, insert mode: a placeholder holds the byte's place.
    {"InsertFirstDigit", "00 11 22", 1, 0, 0, NONE, 0, {plain('4')}, "00 00 11 22", 1, '4', NONE, 0, 1},
    {"InsertSecondDigit", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain('1')}, "00 41 11 22", 2, 0, NONE, 0, 2},
    {"LowerCaseDigits", "", 0, 0, 0, NONE, 0, {plain('a'), plain('f')}, "AF", 1, 0, NONE, 0, 2},
    {"PendingThenRightDropsPlaceholder", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain(WXK_RIGHT)}, "00 11 22", 2, 0, NONE, 0, 2},
    {"PendingThenBackspaceDropsOnlyPlaceholder", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain(WXK_BACK)}, "00 11 22", 1, 0, NONE, 0, 2},
    {"PendingThenDeleteDropsByteAfter", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain(WXK_DELETE)}, "00 22", 1, 0, NONE, 0, 2},
    {"PendingThenEscape", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain(WXK_ESCAPE)}, "00 11 22", 1, 0, NONE, 0, 2},
    {"PendingThenNonHexIgnored", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain('g')}, "00 00 11 22", 1, '4', NONE, 0, 1},
    {"PendingThenInsertKey", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), plain(WXK_INSERT)}, "00 11 22", 1, 0, NONE, 0, 2},
    {"PendingThenColumnSwitch", "00 11 22", 1, 0, 0, NONE, 0, {plain('4'), ctrl(WXK_TAB)}, "00 11 22", 1, 0, NONE, 0, 2},
    // Overwrite mode: the first digit leaves the data alone.
    {"OverwriteAtEndFirstDigit", "00 11 22", 3, 1, 0, NONE, 0, {plain('4')}, nullptr, 3, '4', NONE, 0, 1},
    {"OverwriteAtEndAppends", "00 11 22", 3, 1, 0, NONE, 0, {plain('4'), plain('1')}, "00 11 22 41", 4, 0, NONE, 0, 2},
    {"OverwriteReplaces", "00 11 22", 1, 1, 0, NONE, 0, {plain('4'), plain('1')}, "00 41 22", 2, 0, NONE, 0, 2},
    {"OverwritePendingThenRight", "00 11 22", 1, 1, 0, NONE, 0, {plain('4'), plain(WXK_RIGHT)}, nullptr, 2, 0, NONE, 0, 1},
    // Typing replaces a selection in both modes.
    {"InsertOverSelection", "00 11 22 33", 0, 0, 0, 1, 2, {plain('4'), plain('1')}, "00 41 33", 2, 0, NONE, 0, 2},
    {"OverwriteOverSelection", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4'), plain('1')}, "00 41 33", 2, 0, NONE, 0, 2},
    // One digit over a selection in overwrite mode: its byte is a placeholder
    // until the second digit, and abandoning the digit removes it.
    {"OverwriteOverSelectionFirstDigit", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4')}, "00 00 33", 1, '4', NONE, 0, 1},
    {"OverwriteOverSelectionThenEscape", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4'), plain(WXK_ESCAPE)}, "00 33", 1, 0, NONE, 0, 2},
    {"OverwriteOverSelectionThenRight", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4'), plain(WXK_RIGHT)}, "00 33", 2, 0, NONE, 0, 2},
    {"OverwriteOverSelectionThenBackspace", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4'), plain(WXK_BACK)}, "00 33", 1, 0, NONE, 0, 2},
    {"OverwriteOverSelectionThenSelectAll", "00 11 22 33", 0, 1, 0, 1, 2, {plain('4'), ctrl(1)}, "00 33", 1, 0, 0, 1, 2},
    // Character column.
    {"CharacterInsert", "00 11", 1, 0, 1, NONE, 0, {plain('A')}, "00 41 11", 2, 0, NONE, 0, 1},
    {"CharacterOverwriteAppends", "00 11", 2, 1, 1, NONE, 0, {plain('z')}, "00 11 7A", 3, 0, NONE, 0, 1},
    {"CharacterShiftIgnored", "", 0, 0, 1, NONE, 0, {shifted('Q')}, "51", 1, 0, NONE, 0, 1},
    {"CharacterOutOfRange", "00", 0, 0, 1, NONE, 0, {plain(0x7F + 1)}, nullptr, 0, 0, NONE, 0, 0},
    // Navigation.
    {"ShiftRightInsert", "#32", 5, 0, 0, NONE, 0, {shifted(WXK_RIGHT)}, nullptr, 5, 0, 5, 5, 0},
    {"ShiftRightOverwrite", "#32", 5, 1, 0, NONE, 0, {shifted(WXK_RIGHT)}, nullptr, 6, 0, 5, 6, 0},
    {"ShiftRightTwiceInsert", "#32", 5, 0, 0, NONE, 0, {shifted(WXK_RIGHT), shifted(WXK_RIGHT)}, nullptr, 6, 0, 5, 6, 0},
    {"ShiftLeftInsert", "#32", 5, 0, 0, NONE, 0, {shifted(WXK_LEFT)}, nullptr, 4, 0, 4, 4, 0},
    {"SelectionLeftInsert", "#64", 9, 0, 0, 5, 9, {plain(WXK_LEFT)}, nullptr, 5, 0, NONE, 0, 0},
    {"SelectionRightInsert", "#64", 9, 0, 0, 5, 9, {plain(WXK_RIGHT)}, nullptr, 10, 0, NONE, 0, 0},
    {"SelectionDownInsert", "#64", 9, 0, 0, 5, 9, {plain(WXK_DOWN)}, nullptr, 26, 0, NONE, 0, 0},
    {"SelectionLeftOverwrite", "#64", 9, 1, 0, 5, 9, {plain(WXK_LEFT)}, nullptr, 4, 0, NONE, 0, 0},
    {"SelectionRightOverwrite", "#64", 9, 1, 0, 5, 9, {plain(WXK_RIGHT)}, nullptr, 10, 0, NONE, 0, 0},
    {"SelectionDownOverwrite", "#64", 9, 1, 0, 5, 9, {plain(WXK_DOWN)}, nullptr, 25, 0, NONE, 0, 0},
    {"ShiftCtrlEndSelectsToLastByte", "#32", 3, 0, 0, NONE, 0, {ctrlShift(WXK_END)}, nullptr, 31, 0, 3, 31, 0},
    {"ShiftCtrlHome", "#32", 20, 1, 0, NONE, 0, {ctrlShift(WXK_HOME)}, nullptr, 0, 0, 0, 20, 0},
    {"CtrlEndInsert", "#32", 3, 0, 0, NONE, 0, {ctrl(WXK_END)}, nullptr, 32, 0, NONE, 0, 0},
    {"HomeEnd", "#64", 20, 0, 0, NONE, 0, {plain(WXK_HOME)}, nullptr, 16, 0, NONE, 0, 0},
    {"EndOfRow", "#64", 20, 0, 0, NONE, 0, {plain(WXK_END)}, nullptr, 31, 0, NONE, 0, 0},
    {"UpClampsAtZero", "#64", 3, 0, 0, NONE, 0, {plain(WXK_UP)}, nullptr, 0, 0, NONE, 0, 0},
    {"PageDown", "#256", 3, 0, 0, NONE, 0, {plain(WXK_PAGEDOWN)}, nullptr, 67, 0, NONE, 0, 0},
    {"KeypadPageUp", "#256", 100, 0, 0, NONE, 0, {plain(WXK_NUMPAD_PAGEUP)}, nullptr, 36, 0, NONE, 0, 0},
    {"CtrlPageDownStays", "#256", 3, 0, 0, 1, 4, {ctrl(WXK_PAGEDOWN)}, nullptr, 3, 0, NONE, 0, 0},
    {"SameTargetDropsSelection", "#64", 16, 0, 0, 16, 16, {shifted(WXK_HOME)}, nullptr, 16, 0, NONE, 0, 0},
    {"CtrlUpIsNoKey", "#64", 20, 0, 0, NONE, 0, {ctrl(WXK_UP)}, nullptr, 20, 0, NONE, 0, 0},
    {"AltLeftIsNoKey", "#64", 20, 0, 0, NONE, 0, {alt(WXK_LEFT)}, nullptr, 20, 0, NONE, 0, 0},
    // Commands.
    {"InsertToggles", "00", 0, 0, 0, NONE, 0, {plain(WXK_INSERT)}, nullptr, 0, 0, NONE, 0, 0},
    {"SelectAllControlCode", "#32", 7, 0, 0, NONE, 0, {ctrl(1)}, nullptr, 31, 0, 0, 31, 0},
    {"SelectAllLetter", "#32", 7, 0, 0, NONE, 0, {ctrl('a')}, nullptr, 31, 0, 0, 31, 0},
    {"SelectAllEmpty", "", 0, 0, 0, NONE, 0, {ctrl(1)}, nullptr, 0, 0, NONE, 0, 0},
    {"DeleteAtEndStillNotifies", "00 11", 2, 0, 0, NONE, 0, {plain(WXK_DELETE)}, nullptr, 2, 0, NONE, 0, 1},
    {"BackspaceAtZeroStillNotifies", "00 11", 0, 0, 0, NONE, 0, {plain(WXK_BACK)}, nullptr, 0, 0, NONE, 0, 1},
    {"Backspace", "00 11 22", 2, 0, 0, NONE, 0, {plain(WXK_BACK)}, "00 22", 1, 0, NONE, 0, 1},
    {"DeleteSelection", "00 11 22 33", 2, 0, 0, 1, 2, {plain(WXK_DELETE)}, "00 33", 1, 0, NONE, 0, 1},
    {"BackspaceSelection", "00 11 22 33", 2, 0, 0, 1, 2, {plain(WXK_BACK)}, "00 33", 1, 0, NONE, 0, 1},
    {"EscapePassedOn", "00", 0, 0, 0, NONE, 0, {plain(WXK_ESCAPE)}, nullptr, 0, 0, NONE, 0, 0, true},
    {"TabPassedOn", "00", 0, 0, 0, NONE, 0, {plain(WXK_TAB)}, nullptr, 0, 0, NONE, 0, 0, true},
    {"ShiftTabPassedOn", "00", 0, 0, 0, NONE, 0, {shifted(WXK_TAB)}, nullptr, 0, 0, NONE, 0, 0, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Insert flips overwrite from 0 to 1; Ctrl+Right moves to the character column and a second one
// stays there (no wrap); Ctrl+Left returns and Ctrl+Tab switches again. None of this moves the
// cursor or sends a changed event.
TEST(HexEditKeys, InsertKeyTogglesModeAndColumnKeysSwitch) {
    FakeHexView view;
    view.load(counting(8), 2);
    view.handleKey(WXK_INSERT, false, false, false);
    EXPECT_EQ(view.overwrite, 1);
    view.handleKey(WXK_RIGHT, true, false, false);
    EXPECT_EQ(view.cursorArea, 1);
    view.handleKey(WXK_RIGHT, true, false, false);
    EXPECT_EQ(view.cursorArea, 1);
    view.handleKey(WXK_LEFT, true, false, false);
    EXPECT_EQ(view.cursorArea, 0);
    view.handleKey(WXK_TAB, true, false, false);
    EXPECT_EQ(view.cursorArea, 1);
    EXPECT_EQ(view.cursor, 2);
    EXPECT_EQ(view.events, 0);
}

// Read-only mode forces overwrite to 1 and takes edit keys (returns true) without changing data;
// navigation and copy still work, and Escape is still passed on.
TEST(HexEditKeys, ReadOnlySwallowsEditsAndKeepsNavigationAndCopy) {
    FakeHexView view;
    view.load(counting(32), 0);
    view.setReadOnly(true);
    EXPECT_EQ(view.overwrite, 1);
    for (int code : {int('4'), int(WXK_DELETE), int(WXK_BACK), int(WXK_INSERT)})
        EXPECT_TRUE(view.handleKey(code, false, false, false));
    EXPECT_TRUE(view.handleKey(22, true, false, false));  // Ctrl+V
    EXPECT_TRUE(view.handleKey(24, true, false, false));  // Ctrl+X
    EXPECT_EQ(view.data, counting(32));
    EXPECT_EQ(view.overwrite, 1);

    // Down from 0 moves one row of 16 bytes to 16; Shift+Right in overwrite mode then selects 16
    // and 17, which Ctrl+C writes as "10 11".
    view.handleKey(WXK_DOWN, false, false, false);
    EXPECT_EQ(view.cursor, 16);
    view.handleKey(WXK_RIGHT, false, false, true);
    view.handleKey(3, true, false, false);  // Ctrl+C
    EXPECT_EQ(view.clipboard, "10 11");
    EXPECT_FALSE(view.handleKey(WXK_ESCAPE, false, false, false));
    EXPECT_EQ(view.events, 0);
}

// --- the settled data (a half-typed byte never reaches a reader) ---

TEST(HexEditSettledData, ReadersSeeNoPlaceholder) {
    // Insert mode at cursor 1: the first digit adds a placeholder byte, so data holds 4 bytes
    // while the settled view holds 3.
    FakeHexView view;
    view.load(hexBytes("00 11 22"), 1);
    view.handleKey('4', false, false, false);
    ASSERT_EQ(view.data.size(), 4u);
    // The owner's data-present flag, kept in the changed-event handler.
    EXPECT_EQ(view.settledAtLastEvent, 3u);
    EXPECT_EQ(view.settledSize(), 3u);
    EXPECT_EQ(view.pendingNibble, '4');  // settledSize touches nothing

    // settledData abandons the pending digit: the placeholder goes, pendingNibble clears, and that
    // removal sends the second event.
    EXPECT_EQ(hexOf(view.settledData()), "00 11 22");
    EXPECT_EQ(view.pendingNibble, 0);
    EXPECT_EQ(view.events, 2);
    EXPECT_EQ(view.settledAtLastEvent, 3u);
}

// A first digit typed into empty data reports a settled size of 0, so an owner sees no data until
// the second digit completes 0x42.
TEST(HexEditSettledData, FirstDigitInEmptyBufferIsNoData) {
    FakeHexView view;
    view.handleKey('4', false, false, false);
    EXPECT_EQ(view.events, 1);
    EXPECT_EQ(view.settledAtLastEvent, 0u);
    view.handleKey('2', false, false, false);
    EXPECT_EQ(view.settledAtLastEvent, 1u);
    EXPECT_EQ(view.settledData(), "\x42");
    EXPECT_EQ(view.events, 2);
}

// In overwrite mode the first digit adds no placeholder, so the settled data equals the data;
// settledData only clears the pending digit.
TEST(HexEditSettledData, OverwriteDigitLeavesDataAlone) {
    FakeHexView view;
    view.overwrite = 1;
    view.load(hexBytes("00 11 22"), 1);
    view.handleKey('4', false, false, false);
    EXPECT_EQ(view.settledSize(), 3u);
    EXPECT_EQ(hexOf(view.settledData()), "00 11 22");
    EXPECT_EQ(view.pendingNibble, 0);
    EXPECT_EQ(view.events, 1);  // the digit's own; a discard that changes no byte sends none
}

// Overwrite over the selection 11 22: both bytes give way to one placeholder, so the settled size
// is 4 − 2 = 2 and settledData removes the placeholder with one more event.
TEST(HexEditSettledData, OverwriteDigitOverASelectionIsNoData) {
    FakeHexView view;
    view.overwrite = 1;
    view.load(hexBytes("00 11 22 33"), 2);
    view.select(1, 2);
    view.handleKey('4', false, false, false);
    EXPECT_EQ(view.settledAtLastEvent, 2u);
    EXPECT_EQ(view.settledSize(), 2u);
    EXPECT_EQ(hexOf(view.settledData()), "00 33");
    EXPECT_EQ(view.events, 2);

    view.load(hexBytes("00 11 22 33"), 2);  // a click elsewhere abandons it too
    view.select(1, 2);
    view.handleKey('4', false, false, false);
    // x 36 lies in cell 0 (cellX[0] is 35) and y 5 in row 0, so the click puts the cursor on byte
    // 0 and drops the placeholder.
    view.handleLeftDown(36, 5, false, false);
    EXPECT_EQ(hexOf(view.data), "00 33");
    EXPECT_EQ(view.cursor, 0);
}

// setReadOnly first removes a placeholder, with its own changed event, so read-only data never
// holds a half-typed byte.
TEST(HexEditSettledData, ReadOnlyModeDropsAPlaceholderFirst) {
    FakeHexView view;
    view.load(hexBytes("00 11 22"), 1);
    view.handleKey('4', false, false, false);
    view.setReadOnly(true);
    EXPECT_EQ(hexOf(view.data), "00 11 22");
    EXPECT_EQ(view.events, 2);
}

// An owner's discard removes the placeholder and sends one event; a discard with nothing pending
// sends none.
TEST(HexEditSettledData, OwnerDiscardOfPlaceholderNotifies) {
    FakeHexView view;
    view.load(hexBytes("00 11 22"), 1);
    view.handleKey('4', false, false, false);
    view.discardPendingNibble();
    EXPECT_EQ(hexOf(view.data), "00 11 22");
    EXPECT_EQ(view.events, 2);
    view.discardPendingNibble();  // nothing pending: no event
    EXPECT_EQ(view.events, 2);
}

// While freezeCount is nonzero the discard's event is held back; the notify after unfreezing sends
// it with the settled size 3.
TEST(HexEditSettledData, DiscardWhileFrozenWaitsForThaw) {
    FakeHexView view;
    view.load(hexBytes("00 11 22"), 3);
    view.handleKey('4', false, false, false);
    view.freezeCount = 1;
    view.discardPendingNibble();
    EXPECT_EQ(view.events, 1);
    view.freezeCount = 0;
    view.notifyDataChanged();
    EXPECT_EQ(view.events, 2);
    EXPECT_EQ(view.settledAtLastEvent, 3u);
}

// --- the buffer limit (the data files' 100 MB) ---

constexpr std::size_t LIMIT = DATA_FILE_MAXIMUM_SIZE;

// A key or a paste on data of LIMIT - shortBy bytes. A refused one shows the
// warning and changes nothing; an accepted one leaves endSize bytes.
struct LimitCase {
    // Each case starts from data of LIMIT − shortBy bytes; a negative shortBy gives data already
    // past the limit.
    const char* name;
    long long shortBy;
    int overwrite;
    int area;
    // Converted at the start of the case: −1 gives data.size(), the place after the last byte.
    long long cursor;  // from the end when negative: -1 is the position after the last byte
    int selStart, selEnd;
    std::vector<Key> keys;
    const char* clipboard;
    bool refused;
    // Expected size afterwards as LIMIT − endShortBy; for a refused case it equals shortBy, the
    // size unchanged.
    long long endShortBy;
};

// Examples: PasteOneTooMany pastes 3 bytes into LIMIT − 2, which would make LIMIT + 1, so it is
// refused; InsertOverASelection replaces 2 selected bytes with 1 and ends at LIMIT − 1; a paste as
// long as its selection keeps the size and is accepted even at LIMIT + 1.
TEST(HexEditLimit, KeysAndPastesNeverTakeTheDataPastTheLimit) {
    // clang-format off
    const LimitCase cases[] = {
        {"InsertDigit", 0, 0, 0, 16, NONE, 0, {plain('4')}, "", true, 0},
        {"InsertCharacter", 0, 0, 1, 16, NONE, 0, {plain('A')}, "", true, 0},
        {"OverwriteDigitAtTheEnd", 0, 1, 0, -1, NONE, 0, {plain('4')}, "", true, 0},
        {"OverwriteCharacterAtTheEnd", 0, 1, 1, -1, NONE, 0, {plain('A')}, "", true, 0},
        {"PasteInsert", 0, 0, 0, 16, NONE, 0, {ctrl(22)}, "01", true, 0},
        {"PasteInOverwriteModeInserts", 0, 1, 0, 16, NONE, 0, {ctrl(22)}, "01", true, 0},
        {"PasteLongerThanTheSelection", 0, 0, 0, 16, 16, 16, {ctrl(22)}, "01 02", true, 0},
        {"PasteOneTooMany", 2, 0, 0, 16, NONE, 0, {ctrl(22)}, "01 02 03", true, 2},
        {"InsertUpToTheLimit", 1, 0, 0, 16, NONE, 0, {plain('4'), plain('5')}, "", false, 0},
        {"PasteUpToTheLimit", 2, 0, 0, 16, NONE, 0, {ctrl(22)}, "01 02", false, 0},
        {"OverwriteDigitInTheMiddle", 0, 1, 0, 16, NONE, 0, {plain('4'), plain('5')}, "", false, 0},
        {"InsertOverASelection", 0, 0, 0, 16, 16, 17, {plain('4'), plain('5')}, "", false, 1},
        {"OverwriteOverASelection", 0, 1, 0, 16, 16, 16, {plain('4'), plain('5')}, "", false, 0},
        {"PasteOverASelectionOfItsSize", 0, 0, 0, 16, 16, 17, {ctrl(22)}, "01 02", false, 0},
        {"DataPastTheLimitTakesAPasteOfTheSelectionSize", -1, 0, 0, 16, 16, 17, {ctrl(22)}, "01 02", false, -1},
    };
    // clang-format on
    FakeHexView view;
    // The largest case holds LIMIT + 1 bytes, so reserving that much lets every resize below reuse
    // one allocation.
    view.data.reserve(LIMIT + 1);  // one allocation for every case
    // Cases at cursor 16 write only near offset 16, so restoring these 32 leading bytes is enough
    // to check that a refused case changed nothing there.
    const std::string head(32, '\x11');
    for (const LimitCase& c : cases) {
        // One buffer for every case: only its size and head are restored.
        view.discardPendingNibble();
        // Only bytes added by growing are filled with 0x11; bytes past the head may keep an
        // earlier case's values, which no check reads.
        view.data.resize(LIMIT - c.shortBy, '\x11');
        view.data.replace(0, head.size(), head);
        view.overwrite = c.overwrite;
        view.cursorArea = c.area;
        // Example: with shortBy 0 and cursor −1 this yields LIMIT, the empty cell after the last
        // byte.
        view.cursor = static_cast<int>(c.cursor >= 0 ? c.cursor : view.data.size() + 1 + c.cursor);
        view.selecting = false;
        // The owner's protocol after changing data directly (discard, change, notify); the
        // counters are zeroed afterwards so this event is not counted.
        view.notifyDataChanged();
        // Applied after the notify, so the selection is set on the case's final data.
        if (c.selStart != NONE) view.select(c.selStart, c.selEnd);
        view.clipboard = c.clipboard;
        view.events = view.limitWarnings = view.warnedMegabytes = 0;
        const int cursor = view.cursor;

        for (const Key& key : c.keys) view.handleKey(key.code, key.ctrl, key.alt, key.shift);

        EXPECT_EQ(view.data.size(), LIMIT - c.endShortBy) << c.name;
        EXPECT_EQ(view.limitWarnings, c.refused ? 1 : 0) << c.name;
        if (!c.refused) continue;
        // The warning names the limit in megabytes, 100 for DATA_FILE_MAXIMUM_SIZE as this test
        // expects.
        EXPECT_EQ(view.warnedMegabytes, 100) << c.name;
        EXPECT_EQ(view.data.substr(0, head.size()), head) << c.name;
        EXPECT_EQ(view.cursor, cursor) << c.name;
        EXPECT_EQ(view.selecting, c.selStart != NONE) << c.name;
        if (c.selStart != NONE) {
            EXPECT_EQ(view.selectionStart, c.selStart) << c.name;
            EXPECT_EQ(view.selectionEnd, c.selEnd) << c.name;
        }
        EXPECT_EQ(view.pendingNibble, 0) << c.name;
        EXPECT_EQ(view.events, 0) << c.name;
    }
}

// --- selection against the data ---

TEST(HexEditSelection, ShortenedDataDropsASelectionPastItsEnd) {
    // A selection 2..5 still inside 8 bytes survives the shortening; 4..20 reaches past the end
    // and is dropped.
    FakeHexView view;
    view.load(counting(24), 4);
    view.select(2, 5);
    view.discardPendingNibble();
    view.data.resize(8);
    view.notifyDataChanged();
    EXPECT_TRUE(view.selecting);  // still wholly inside
    view.select(4, 20);
    view.discardPendingNibble();
    view.data.resize(8);
    view.notifyDataChanged();
    EXPECT_FALSE(view.selecting);
    // The fake's clipboard starts empty, so an empty string shows that nothing was written.
    view.handleKey(3, true, false, false);  // Ctrl+C: nothing selected, nothing copied
    EXPECT_EQ(view.clipboard, "");
}

// copyToClipboard clamps to the data size: 4..17 on 8 bytes copies 4 to 7. A start past the end
// still returns true and writes an empty text.
TEST(HexEditSelection, CopyStopsAtTheEndOfTheData) {
    FakeHexView view;
    view.load(counting(24), 0);
    view.data.resize(8);  // capacity keeps the old bytes 08 .. 17 behind the end
    EXPECT_TRUE(view.copyToClipboard(4, 17));
    EXPECT_EQ(view.clipboard, "04 05 06 07");
    EXPECT_TRUE(view.copyToClipboard(30, 2));
    EXPECT_EQ(view.clipboard, "");
}

// --- layout ---

TEST(HexEditLayout, OffsetDigitsFollowSize) {
    // Pairs of data size and offset digits: 5 up to 2^20 − 1, 6 from 2^20, 7 from 2^24 (104857600,
    // the 100 MB limit, is 7), 8 at 2^28.
    const std::pair<std::size_t, int> cases[] = {{0, 5},        {(1u << 20) - 1, 5}, {1u << 20, 6}, {(1u << 24) - 1, 6},
                                                 {1u << 24, 7}, {104857600, 7},      {1u << 28, 8}};
    for (const auto& [size, digits] : cases) EXPECT_EQ(Logic::offsetDigitsFor(size), digits) << size;
}

// Five label digits at 7 pixels make the offset column 35 wide; each further digit shifts every
// cell and the end of the rows by 7.
TEST(HexEditLayout, SixthDigitMovesEveryCellByOneD) {
    FakeHexView view;
    EXPECT_EQ(view.offsetDigits, 5);
    EXPECT_EQ(view.offsetText(0), "00000");
    const int before[2] = {view.cellX[0], view.asciiEnd};
    EXPECT_EQ(before[0], 35);
    EXPECT_EQ(view.cellX[8], 200);
    EXPECT_EQ(view.cellX[16], 365);
    EXPECT_EQ(view.cellX[24], 449);
    EXPECT_EQ(before[1], 533);
    EXPECT_EQ(view.lineHeight, 16);
    EXPECT_EQ(view.headingOffset[3], (16 - 7) / 2);

    // 2^20 − 1 bytes still need 5 digits; the one byte pushed next reaches 2^20 and the notify
    // recomputes the layout with 6.
    view.load(std::string((1u << 20) - 1, '\0'));
    EXPECT_EQ(view.offsetDigits, 5);
    view.data.push_back('\0');
    view.notifyDataChanged();
    EXPECT_EQ(view.offsetDigits, 6);
    EXPECT_EQ(view.cellX[0], before[0] + 7);
    EXPECT_EQ(view.asciiEnd, before[1] + 7);
    // The text for argument 0x10000 equals 0x10000 × 16 in hexadecimal, six digits wide.
    EXPECT_EQ(view.offsetText(0x10000), "100000");
}

// The cursor may stand after the last byte, on index 16, which begins a second row, so 16 bytes
// need 2 virtual rows; that cell shows no text in either column.
TEST(HexEditLayout, SixteenBytesHaveTwoRowsAndAnEmptyCellAtTheEnd) {
    FakeHexView view;
    view.load(counting(16));
    EXPECT_EQ(view.virtualRows, 2);
    view.handleKey(WXK_END, true, false, false);
    EXPECT_EQ(view.cursor, 16);
    EXPECT_EQ(view.hexCellText(16), "");
    EXPECT_EQ(view.charCellText(16), "");
    EXPECT_EQ(view.hexCellText(15), "0F");
    EXPECT_EQ(view.charCellText(15), ".");
}

// 990 / 16 puts the cursor on row 61; with 4 whole rows visible the first row is 58. Shortening to
// 20 bytes clamps the cursor to 20 and scrolls back so byte 20 is visible.
TEST(HexEditLayout, ShorteningBelowCursorPullsItBackIntoView) {
    FakeHexView view;
    view.load(counting(1000), 990);
    EXPECT_EQ(view.row, 61 - 3);  // the cursor's row is the last whole row
    view.discardPendingNibble();
    view.data.resize(20);
    view.notifyDataChanged();
    EXPECT_EQ(view.cursor, 20);
    EXPECT_LE(view.firstVisibleByte(), 20);
    EXPECT_GE(view.lastVisibleByte(), 20);
}

// In insert mode the caret is a 1-pixel bar at x 56, one past cellX[1] (55); a pending digit moves
// it 8 pixels, one data character, to the second digit.
TEST(HexEditLayout, PendingDigitCellAndCaret) {
    FakeHexView view;
    view.load(hexBytes("00 41 22"), 1);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(view.caretRect(&x, &y, &w, &h));
    EXPECT_EQ(x, 56);
    EXPECT_EQ(w, 1);
    view.handleKey('4', false, false, false);
    EXPECT_EQ(view.hexCellText(1), "4 ");
    EXPECT_EQ(view.charCellText(1), ".");
    ASSERT_TRUE(view.caretRect(&x, &y, &w, &h));
    EXPECT_EQ(x, 56 + 8);  // on the second digit

    view.handleKey(WXK_INSERT, false, false, false);  // overwrite: a block one character wide
    ASSERT_TRUE(view.caretRect(&x, &y, &w, &h));
    // The overwrite block is one data character (8) plus 1 wide; with a selection caretRect
    // returns false, drawing no caret.
    EXPECT_EQ(w, 9);
    view.select(0, 1);
    EXPECT_FALSE(view.caretRect(&x, &y, &w, &h));
}

// The caret's place comes from the scroll of the moment: after a move that
// scrolls, it stands on the cursor's row of the new view.
TEST(HexEditLayout, CaretFollowsTheScrollOfAMove) {
    // Six Downs put the cursor on row 6; with 4 whole rows shown, the view scrolls to first row 3,
    // so the caret is at y (6 − 3) × 16 = 48. PageUp moves 4 rows back to row 2, the new first
    // row, so y becomes 0.
    FakeHexView view;
    view.load(counting(1024), 0);
    for (int i = 0; i < 6; ++i) view.handleKey(WXK_DOWN, false, false, false);
    EXPECT_EQ(view.cursor, 96);
    EXPECT_EQ(view.row, 3);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(view.caretRect(&x, &y, &w, &h));
    EXPECT_EQ(y, 3 * 16);
    view.handleKey(WXK_PAGEUP, false, false, false);
    EXPECT_EQ(view.cursor, 32);
    EXPECT_EQ(view.row, 2);
    ASSERT_TRUE(view.caretRect(&x, &y, &w, &h));
    EXPECT_EQ(y, 0);
}

// With a 100-pixel view and 20-pixel units: cell 16 at 365 scrolls to 365 / 20 = 18 units; cell 31
// at 519 is right-aligned at (519 − 100 + 20) / 20 = 21; the hexadecimal cell 0 scrolls to 0.
TEST(HexEditLayout, HorizontalScrollFollowsTheActiveColumn) {
    FakeHexView view;
    view.width = 100;
    view.load(counting(64), 0);
    view.handleKey(WXK_RIGHT, true, false, false);  // character column, cell 16 at 365
    EXPECT_EQ(view.hunits, 365 / 20);
    view.handleKey(WXK_END, false, false, false);  // cell 31 at 519: right-aligned
    EXPECT_EQ(view.hunits, (519 - 100 + 20) / 20);
    view.handleKey(WXK_HOME, false, false, false);
    EXPECT_EQ(view.hunits, 365 / 20);
    view.handleKey(WXK_LEFT, true, false, false);  // hexadecimal column, cell 0: scrolled home
    EXPECT_EQ(view.hunits, 0);
}

// --- mouse ---

struct HitCase {
    // One point of the data area and the expected result: hit false means no cell; cell −1 is left
    // of the first cell and 32 right of the characters.
    const char* name;
    int overwrite;
    int x, y;
    bool hit;
    int cell, row;
};

// Cells are 20 apart from 35: in insert mode x 52 (17 past cell 0) picks cell 1 while x 50 (15
// past) stays on cell 0; overwrite mode never shifts. x 362 lies between the columns, x 440 is
// character cell 23 (435 to 449), y 33 is row 2 and y −1 row −1.
TEST(HexEditMouse, HitTest) {
    // clang-format off
    const HitCase cases[] = {
        {"OffsetColumn", 0, 10, 5, true, -1, 0},
        {"RightOfRows", 0, 600, 20, true, 32, 1},
        {"FirstCellOverwrite", 1, 35, 0, true, 0, 0},
        {"BeforeFirstCellOverwrite", 1, 34, 0, true, -1, 0},
        {"InsertQuarterPicksNextCell", 0, 52, 0, true, 1, 0},
        {"InsertQuarterBeforeIsThisCell", 0, 50, 0, true, 0, 0},
        {"OverwriteNoShift", 1, 52, 0, true, 0, 0},
        {"ColumnsMeetNoHit", 0, 362, 0, false, 0, 0},
        {"CharacterCell", 1, 440, 33, true, 23, 2},
        {"AboveTheRows", 1, 60, -1, true, 1, -1},
    };
    // clang-format on
    for (const HitCase& c : cases) {
        // A fresh view per case: with no data loaded the hit depends only on the fixed layout and
        // the mode.
        FakeHexView view;
        view.overwrite = c.overwrite;
        int cell = 99, row = 99;
        EXPECT_EQ(view.hitTest(c.x, c.y, &cell, &row), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_EQ(cell, c.cell) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
}

// With the view scrolled to row 2, y 17 is the second visible row (row 3), so a click left of the
// cells gives 48 and one right of the characters gives the next row's first byte, 64, in the
// character column. The heading click at x 180 (cell 7 starts at 175) gives 32 + 7 = 39. Each
// click takes the focus.
TEST(HexEditMouse, ClicksPlaceTheCursorAndColumn) {
    FakeHexView view;
    view.load(counting(256), 0);
    view.row = 2;
    view.handleLeftDown(10, 17, false, false);  // left of the first cell, second visible row
    EXPECT_EQ(view.cursor, 48);
    EXPECT_EQ(view.cursorArea, 0);
    view.handleLeftDown(600, 17, false, false);  // right of the characters: next row's first byte
    EXPECT_EQ(view.cursor, 64);
    EXPECT_EQ(view.cursorArea, 1);
    view.handleLeftDown(180, 5, false, true);  // heading strip over column 7
    EXPECT_EQ(view.cursor, 39);
    EXPECT_EQ(view.cursorArea, 0);
    EXPECT_EQ(view.focusTaken, 3);
}

// The placeholder at index 1 shifts bytes 1 and after one cell right, so cell 5 shows byte 04; the
// click drops the placeholder (the second event) and lands on 4.
TEST(HexEditMouse, ClickPastAPlaceholderLandsOnTheByteShownThere) {
    FakeHexView view;
    view.load(counting(32), 1);
    view.handleKey('4', false, false, false);           // bytes 1.. now shown one cell later
    view.handleLeftDown(36 + 20 * 5, 0, false, false);  // the cell that shows byte 04
    EXPECT_EQ(view.cursor, 4);
    EXPECT_EQ(view.data, counting(32));
    EXPECT_EQ(view.events, 2);
}

// In overwrite mode a drag from byte 2 to 5 selects 2..5; a motion with the button up is not
// handled. Shift+click on row 1 cell 3 (byte 19) keeps the anchor at 2, and a plain click drops
// the selection.
TEST(HexEditMouse, DragSelectsAndShiftClickExtends) {
    FakeHexView view;
    view.overwrite = 1;
    view.load(counting(256), 0);
    view.handleLeftDown(36 + 20 * 2, 5, false, false);  // byte 2
    view.handleMotion(36 + 20 * 5, 5, true, false);     // to byte 5
    EXPECT_TRUE(view.dragging);
    EXPECT_TRUE(view.selecting);
    EXPECT_EQ(view.selectionStart, 2);
    EXPECT_EQ(view.selectionEnd, 5);
    view.handleLeftUp();
    EXPECT_FALSE(view.dragging);
    EXPECT_FALSE(view.handleMotion(0, 0, false, false));

    view.handleLeftDown(36 + 20 * 3, 16 + 5, true, false);  // Shift+click on byte 19
    EXPECT_TRUE(view.selecting);
    EXPECT_EQ(view.selectionStart, 2);
    EXPECT_EQ(view.selectionEnd, 19);
    EXPECT_EQ(view.cursor, 19);
    view.handleLeftUp();

    view.handleLeftDown(36, 5, false, false);  // a plain click drops it
    EXPECT_FALSE(view.selecting);
    EXPECT_EQ(view.cursor, 0);
}

// y 96 is row 6, two rows past the 4 whole rows shown; the motion extends the selection to 98 and
// scrolls so the cursor is on screen.
TEST(HexEditMouse, DragBelowTheViewScrollsAndGrows) {
    FakeHexView view;
    view.load(counting(256), 0);
    view.handleLeftDown(36, 5, false, false);
    view.handleMotion(36 + 20 * 3, 16 * 6, true, false);  // two rows below the view
    EXPECT_EQ(view.selectionStart, 0);
    EXPECT_EQ(view.selectionEnd, 98);
    EXPECT_GT(view.row, 0);
    EXPECT_LE(view.firstVisibleByte(), view.cursor);
    EXPECT_GE(view.lastVisibleByte(), view.cursor);
}

// --- clipboard text ---

TEST(HexEditClipboard, CopyFormat) {
    // Pairs are joined by one blank, and "\r\n" replaces the blank after each 16th byte; there is
    // no trailing separator.
    EXPECT_EQ(Logic::formatHexText("\x01\x02\x03", 3), "01 02 03");
    const std::string seventeen = counting(17);
    EXPECT_EQ(Logic::formatHexText(seventeen.data(), 17), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n10");
    const std::string thirtyTwo = counting(32);
    const std::string text = Logic::formatHexText(thirtyTwo.data(), 32);
    EXPECT_EQ(text.substr(text.size() - 3), " 1F");  // nothing after the last pair
}

struct PasteCase {
    const char* name;
    const char* text;
    int result;
    const char* bytes;
};

// parseHexText returns the number of bytes appended, or −1 for any text that is not
// blank-separated pairs; a pair may also follow another with no blank ("0102").
TEST(HexEditClipboard, PasteGrammar) {
    // clang-format off
    const PasteCase cases[] = {
        {"Mixed", "0102 a0\r\nFF", 4, "01 02 A0 FF"},
        {"AllSeparators", "\t01\v02\f03\n", 3, "01 02 03"},
        {"Empty", "", 0, ""},
        {"OnlyWhiteSpace", " \r\n\t", 0, ""},
        {"BlankInsidePair", "1 2", -1, ""},
        {"OddDigitCount", "012", -1, ""},
        {"Comma", "01,02", -1, ""},
        {"NotHex", "hello", -1, ""},
        {"PrefixNotAccepted", "0x01", -1, ""},
        {"NonAscii", "01 \xc3\xa9", -1, ""},
    };
    // clang-format on
    for (const PasteCase& c : cases) {
        // Starting with "keep" shows that parsing appends to the string and leaves its contents
        // alone on failure.
        std::string out = "keep";
        EXPECT_EQ(Logic::parseHexText(c.text, &out), c.result) << c.name;
        EXPECT_EQ(hexOf(out.substr(4)), hexOf(hexBytes(c.bytes))) << c.name;
        EXPECT_EQ(out.substr(0, 4), "keep") << c.name;
    }
}

// Paste inserts at the cursor even in overwrite mode: four bytes at 1 leave the cursor at 5.
// Shift+Insert replaces the selection 1..4 with EE and ends at 2.
TEST(HexEditClipboard, PasteInsertsAndReplacesTheSelection) {
    FakeHexView view;
    view.overwrite = 1;  // pasting inserts in overwrite mode too
    view.load(hexBytes("00 11 22 33"), 1);
    view.clipboard = "0102 a0\r\nFF";
    view.handleKey(22, true, false, false);
    EXPECT_EQ(hexOf(view.data), "00 01 02 A0 FF 11 22 33");
    EXPECT_EQ(view.cursor, 5);
    EXPECT_EQ(view.events, 1);

    view.select(1, 4);
    view.clipboard = "EE";
    view.handleKey(WXK_INSERT, false, false, true);  // Shift+Insert
    EXPECT_EQ(hexOf(view.data), "00 EE 11 22 33");
    EXPECT_EQ(view.cursor, 2);
    EXPECT_FALSE(view.selecting);
}

// Invalid text shows one error and leaves data, selection and event count as they were; no
// clipboard text, or text with no pairs, changes nothing and shows no error.
TEST(HexEditClipboard, InvalidOrMissingTextChangesNothing) {
    for (const char* text : {"1 2", "012", "01,02"}) {
        FakeHexView view;
        view.load(hexBytes("00 11 22 33"), 1);
        view.select(1, 2);
        view.clipboard = text;
        view.handleKey('v', true, false, false);
        EXPECT_EQ(view.errors, 1) << text;
        EXPECT_EQ(hexOf(view.data), "00 11 22 33") << text;
        EXPECT_TRUE(view.selecting) << text;
        EXPECT_EQ(view.events, 0) << text;
    }
    FakeHexView view;
    view.load(hexBytes("00 11"), 1);
    view.clipboardHasText = false;
    view.handleKey(22, true, false, false);
    view.clipboardHasText = true;
    view.clipboard = " ";
    view.handleKey(22, true, false, false);
    EXPECT_EQ(view.errors, 0);
    EXPECT_EQ(hexOf(view.data), "00 11");
    EXPECT_EQ(view.events, 0);
}

// Copy without a selection writes nothing; Ctrl+Insert copies 2..4 and keeps the selection. A cut
// whose copy fails removes nothing; Shift+Delete cuts 5..6, leaves the cursor at 5 and sends one
// event.
TEST(HexEditClipboard, CopyAndCut) {
    FakeHexView view;
    view.load(counting(20), 0);
    view.handleKey(3, true, false, false);  // no selection: nothing
    EXPECT_EQ(view.clipboard, "");
    view.select(2, 4);
    view.handleKey(WXK_INSERT, true, false, false);  // Ctrl+Insert copies
    EXPECT_EQ(view.clipboard, "02 03 04");
    EXPECT_TRUE(view.selecting);

    view.clipboardOpens = false;  // cut removes only what it could copy
    view.handleKey(24, true, false, false);
    EXPECT_EQ(view.data.size(), 20u);
    view.clipboardOpens = true;
    view.select(5, 6);
    view.handleKey(WXK_DELETE, false, false, true);  // Shift+Delete cuts
    EXPECT_EQ(view.clipboard, "05 06");
    EXPECT_EQ(view.data.size(), 18u);
    EXPECT_EQ(view.cursor, 5);
    EXPECT_FALSE(view.selecting);
    EXPECT_EQ(view.events, 1);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
