#pragma once

// The texts the main frame's commands take from the user, parsed without any
// window: the pad pattern, the data-file format of a path, the Fill count and
// its room, the bit rate and the slave address. Each says plainly whether the
// text was valid; none of them shows a box (the frame does that).

#include <set>
#include <string>
#include <vector>

namespace orvanta::kestrane::gui::ui::wx::_ {

enum class PadParse { OK, EMPTY, INVALID };

// Hexadecimal byte pairs, blanks (0x20 only) around and between pairs.
PadParse parsePadBytes(const std::string& text, std::vector<int>& bytes);

// DATA_FILE_TYPE_INTEL_HEX, _SRECORD or _BINARY by the lower-cased text after
// the path's last point (the whole path without one) in the two sets.
int dataFileTypeOf(const std::string& path, const std::set<std::string>& hexExtensions,
                   const std::set<std::string>& srecExtensions);
const char* dataFileFormatName(int type);

// The Fill dialog's entry: a whole number from 0 to 2147483647 (blanks around
// it allowed); anything else, an overflowing run of digits included, is -1.
long long parseFillCount(const std::string& text);
// "%d MB", "%d KB" or "%d bytes" of the room left in the buffer.
std::string fillRoomText(long long room);

// Digits, optional white space, then nothing, "k", "khz", "m" or "mhz" (any
// case); false when the rest is none of these or the value does not fit in
// an int.
bool parseBitrate(const std::string& text, int& kHz);

// An unsigned number with a 0x (hexadecimal) or 0 (octal) prefix, consumed to
// the end, at most 127. Empty converts to 0; blanks alone are not a number.
bool parseSlaveAddress(const std::string& text, int& address);

}  // namespace orvanta::kestrane::gui::ui::wx::_
