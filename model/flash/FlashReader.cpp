/*
 * Reads memory-part XML files into a part database keyed by device name. readFile loads the
 * document and parses an optional <default> element into a base part. It then copies that base for
 * each <device> element and overlays the fields in the field table, each converting its text
 * through parseNumber, parseBoolean, parseAlgorithm or parseByteString. A part must pass
 * isComplete and rangeProblem before it is stored; one that fails goes into a report list instead.
 * The lists become one exception after every device has been tried, so the accepted parts are
 * already in the database when that exception is thrown.
 */
#include "model/flash/FlashReader.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace orvanta::kestrane::gui::model::flash::_ {

namespace {

using data::_::_Exception;

// The six ASCII whitespace characters, with no locale involved; parseNumber skips them anywhere,
// so "0x1 0" reads as 0x10.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Lowers ASCII letters only, so parseBoolean and parseAlgorithm accept their keywords in any case.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A field's value: its first child node when that is text, else empty.
std::string valueOf(const tinyxml2::XMLElement* field) {
    const tinyxml2::XMLNode* first = field->FirstChild();
    // A field with no children, or whose first child is an element or comment, gives empty text,
    // which parseBoolean reads as false and parseNumber as 0.
    if (first && first->ToText()) return first->Value();
    return "";
}

// Separates labels with ", ", e.g. {"A", "B"} gives "A, B"; an empty list gives "".
std::string joined(const std::vector<std::string>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i) text += ", ";
        text += labels[i];
    }
    return text;
}

// One field element: its name and how its value is stored.
struct Field {
    const char* name;
    // Returns false when the text does not parse, which makes parseDevice reject the whole
    // element.
    std::function<bool(_FlashDevice&, const std::string&)> store;
};

// Text fields accept any value, including an empty one.
Field text(const char* name, std::string _FlashDevice::*member) {
    return {name, [member](_FlashDevice& d, const std::string& v) {
                d.*member = v;
                return true;
            }};
}

template <typename T>
Field number(const char* name, T _FlashDevice::*member) {
    return {name, [member](_FlashDevice& d, const std::string& v) {
                // The value is always parsed as 32 bits before narrowing, so rangeProblem judges
                // the stored member, not the text.
                std::uint32_t value = 0;
                if (!_FlashReader::parseNumber(v, value)) return false;
                d.*member = static_cast<T>(value);  // the low bits of the 32-bit pattern
                return true;
            }};
}

Field boolean(const char* name, bool _FlashDevice::*member) {
    // parseBoolean writes the member only when the text is accepted.
    return {name, [member](_FlashDevice& d, const std::string& v) { return _FlashReader::parseBoolean(v, d.*member); }};
}

const std::vector<Field>& fields() {
    // Built once on first use; parseDevice stores fields in this order, and a field absent from an
    // element keeps the value it already had.
    static const std::vector<Field> table = {
        text("deviceName", &_FlashDevice::deviceName),
        text("manufacturerName", &_FlashDevice::manufacturerName),
        text("deviceDescription", &_FlashDevice::deviceDescription),
        number("capacity", &_FlashDevice::capacity),
        number("baseDeviceAddress", &_FlashDevice::baseDeviceAddress),
        number("addressWidth", &_FlashDevice::addressWidth),
        number("pageShift", &_FlashDevice::pageShift),
        number("writeSize", &_FlashDevice::writeSize),
        number("eraseSize", &_FlashDevice::eraseSize),
        number("writeStatusRegisterTime", &_FlashDevice::writeStatusRegisterTime),
        number("writeTime", &_FlashDevice::writeTime),
        number("eraseTime", &_FlashDevice::eraseTime),
        number("eraseAllTime", &_FlashDevice::eraseAllTime),
        number("maxBitrate", &_FlashDevice::maxBitrate),
        number("writeEnableInstruction", &_FlashDevice::writeEnableInstruction),
        number("writeDisableInstruction", &_FlashDevice::writeDisableInstruction),
        number("readStatusRegisterInstruction", &_FlashDevice::readStatusRegisterInstruction),
        number("writeStatusRegisterInstruction", &_FlashDevice::writeStatusRegisterInstruction),
        number("writeStatusRegisterEnableInstruction", &_FlashDevice::writeStatusRegisterEnableInstruction),
        number("readInstruction", &_FlashDevice::readInstruction),
        number("writeInstruction", &_FlashDevice::writeInstruction),
        number("writeBufferInstruction", &_FlashDevice::writeBufferInstruction),
        number("eraseInstruction", &_FlashDevice::eraseInstruction),
        number("eraseAllInstruction", &_FlashDevice::eraseAllInstruction),
        number("readDeviceIdInstruction", &_FlashDevice::readDeviceIdInstruction),
        number("deviceBusyBit", &_FlashDevice::deviceBusyBit),
        number("blockProtectBits", &_FlashDevice::blockProtectBits),
        number("readDummyBytes", &_FlashDevice::readDummyBytes),
        number("deviceConnectedBits", &_FlashDevice::deviceConnectedBits),
        number("deviceConnectedMask", &_FlashDevice::deviceConnectedMask),
        number("writeEnableBits", &_FlashDevice::writeEnableBits),
        boolean("hasEraseAll", &_FlashDevice::hasEraseAll),
        boolean("busyBitPolarity", &_FlashDevice::busyBitPolarity),
        boolean("eraseBeforeWrite", &_FlashDevice::eraseBeforeWrite),
        {"deviceAlgorithm",
         [](_FlashDevice& d, const std::string& v) { return _FlashReader::parseAlgorithm(v, d.deviceAlgorithm); }},
        {"expectedDeviceId",
         [](_FlashDevice& d, const std::string& v) {
             // parseByteString never fails, so this field always accepts.
             d.expectedDeviceId = _FlashReader::parseByteString(v);
             return true;
         }},
    };
    return table;
}

bool isComplete(const _FlashDevice& d) {
    // Zero in any of these fields rejects the part; SPI flash also needs erase size and time, and
    // the erase-all time only when hasEraseAll is set.
    if (d.addressWidth == 0 || d.writeSize == 0 || d.writeTime == 0 || d.capacity == 0 || d.maxBitrate == 0)
        return false;
    if (d.deviceAlgorithm == DEVICE_ALGORITHM_SPI_FLASH) {
        if (d.eraseSize == 0 || d.eraseTime == 0) return false;
        if (d.hasEraseAll && d.eraseAllTime == 0) return false;
    }
    return true;
}

void addSection(std::string& report, const std::string& fileName, const char* what,
                const std::vector<std::string>& labels) {
    // An empty list adds nothing; every later section is preceded by three spaces and each ends in
    // a blank line.
    if (labels.empty()) return;
    if (!report.empty()) report += "   ";
    report += "In " + fileName + what + joined(labels) + "\n\n";
}

}  // namespace

// Decimal or 0x-prefixed hexadecimal factors joined by '*', with blanks allowed anywhere; e.g.
// "4*1024": product 4, value 1024, result 4096, and "0x10*2": product 16, value 2, result 32.
bool _FlashReader::parseNumber(const std::string& text, std::uint32_t& result) {
    std::uint32_t value = 0;
    std::uint32_t product = 1;
    bool hexadecimal = false;
    bool starSeen = false;
    std::size_t factorStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isBlank(c)) continue;
        if (c >= '0' && c <= '9') {
            value = value * (hexadecimal ? 16u : 10u) + (c - '0');
        } else if (hexadecimal && c >= 'a' && c <= 'f') {
            value = value * 16u + (c - 'a' + 10);
        } else if (hexadecimal && c >= 'A' && c <= 'F') {
            value = value * 16u + (c - 'A' + 10);
        } else if (c == 'x') {
            // 'x' is accepted only as the second position of a factor after a single 0; blanks
            // count as positions, so " 0x5" fails, and uppercase 'X' always fails.
            if (i - factorStart != 1 || value != 0) return false;
            hexadecimal = true;
        } else if (c == '*') {
            // Each '*' folds the factor into product and resets hexadecimal, so every factor picks
            // its own base; an empty factor counts as 0, e.g. "*5" gives 0.
            product *= value;
            value = 0;
            hexadecimal = false;
            starSeen = true;
            factorStart = i + 1;
        } else {
            return false;
        }
    }
    // Without any '*', product stays 1 and the last value is the result.
    const std::uint32_t number = starSeen ? value * product : value;
    // An all-ones result is refused, so "0xFFFFFFFF" fails and result is left unchanged.
    if (number == 0xFFFFFFFFu) return false;
    result = number;
    return true;
}

// Empty and "false" give false and "TRUE" gives true; anything else, such as "1", fails and leaves
// value unchanged.
bool _FlashReader::parseBoolean(const std::string& text, bool& value) {
    const std::string lower = lowerAscii(text);
    if (lower.empty() || lower == "false") {
        value = false;
        return true;
    }
    if (lower == "true") {
        value = true;
        return true;
    }
    return false;
}

// Needs an exact match after lowering, with one space between the words; value is unchanged on
// failure.
bool _FlashReader::parseAlgorithm(const std::string& text, DeviceAlgorithm& value) {
    const std::string lower = lowerAscii(text);
    if (lower == "i2c eeprom")
        value = DEVICE_ALGORITHM_I2C_EEPROM;
    else if (lower == "spi eeprom")
        value = DEVICE_ALGORITHM_SPI_EEPROM;
    else if (lower == "spi flash")
        value = DEVICE_ALGORITHM_SPI_FLASH;
    else
        return false;
    return true;
}

// Copies characters, turns "\xNN" into one byte and "\c" into c; e.g. "\x9f\x01": strtol reads
// "9f" and stops at the next backslash, giving bytes 0x9F and 0x01.
std::string _FlashReader::parseByteString(const std::string& text) {
    std::string bytes;
    const char* const begin = text.c_str();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            bytes += text[i++];
            continue;
        }
        // A trailing lone backslash, or "\x" at the end, is dropped.
        if (i + 1 >= text.size()) break;
        if (text[i + 1] != 'x') {
            bytes += text[i + 1];
            i += 2;
            continue;
        }
        if (i + 2 >= text.size()) break;
        char* stop = nullptr;
        errno = 0;
        // strtol takes every hex digit that follows and only the low byte is kept, so "\x123"
        // gives 0x23.
        const long number = std::strtol(begin + i + 2, &stop, 16);
        // "\x" followed by no hex digit gives a zero byte and resumes right after the x.
        if (stop == begin + i + 2) {
            bytes += '\0';
            i += 2;
        } else {
            bytes += static_cast<char>(static_cast<unsigned long>(number) & 0xFF);
            i = static_cast<std::size_t>(stop - begin);
        }
    }
    return bytes;
}

// Returns the name of the first check that fails, or empty when every check passes.
std::string _FlashReader::rangeProblem(const _FlashDevice& d) {
    const bool i2c = d.deviceAlgorithm == DEVICE_ALGORITHM_I2C_EEPROM;
    if (d.capacity < 0 || d.capacity > PART_MAXIMUM_CAPACITY) return "capacity";
    if (d.maxBitrate < 0) return "maxBitrate";
    if (d.addressWidth > (i2c ? PART_MAXIMUM_I2C_ADDRESS_WIDTH : PART_MAXIMUM_ADDRESS_WIDTH)) return "addressWidth";
    // A write plus its address bytes and one instruction byte must fit one transfer; the 64-bit
    // sum cannot overflow.
    if (d.writeSize < 0 || std::int64_t{d.writeSize} + d.addressWidth + 1 > PART_MAXIMUM_TRANSFER) return "writeSize";
    if (d.eraseSize < 0 || (d.deviceAlgorithm == DEVICE_ALGORITHM_SPI_FLASH && d.eraseSize > d.capacity))
        return "eraseSize";
    for (const std::int32_t time : {d.writeTime, d.eraseTime, d.writeStatusRegisterTime})
        if (time < 0 || time > PART_MAXIMUM_WAIT_TIME) return "time";
    if (d.eraseAllTime < 0) return "eraseAllTime";

    // readFile calls this only after isComplete, so capacity is at least 1 and last does not wrap.
    const std::uint64_t last = static_cast<std::uint64_t>(d.capacity) - 1;
    const unsigned addressBits = 8u * d.addressWidth;
    if (i2c) {
        // The block-select bits must land inside the 7-bit slave address.
        if (d.pageShift >= 16) return "pageShift";
        // E.g. capacity 2048, addressWidth 1, pageShift 1: 2047 >> 8 is 7, shifted to 14, within
        // 0x7F, so it passes.
        if (((last >> addressBits) << d.pageShift) > 0x7F) return "pageShift";
        // A write may span at most the range of the address bytes, e.g. 256 bytes for a width of
        // 1.
        if (static_cast<std::uint64_t>(d.writeSize) > (std::uint64_t{1} << addressBits)) return "writeSize";
    } else {
        // Every address must fit the address bytes plus the instruction's ninth bit.
        const std::uint64_t w = static_cast<std::uint64_t>(d.writeSize);
        // p is the smallest power of two at or above writeSize (non-zero by isComplete). E.g.
        // capacity 4096, writeSize 24: p is 5, page 170 and offset 15 give 5455, over the 512 of a
        // 1-byte width, so "addressWidth".
        unsigned p = 0;
        while ((std::uint64_t{1} << p) < w) ++p;
        const std::uint64_t highest = ((last / w) << p) | (last % w);
        if (highest >= (std::uint64_t{1} << (addressBits + 1))) return "addressWidth";
    }
    return "";
}

// Reads only the first child of each field name and ignores unknown elements; on the first failing
// field it stops, with earlier fields already stored.
bool _FlashReader::parseDevice(_FlashDevice& device, const tinyxml2::XMLElement* element) {
    for (const Field& field : fields()) {
        const tinyxml2::XMLElement* child = element->FirstChildElement(field.name);
        if (!child) continue;
        if (!field.store(device, valueOf(child))) return false;
    }
    return true;
}

int _FlashReader::readFile(std::string path, PartDatabase& database) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    // Whitespace collapsing trims text and shrinks inner runs to one space, so " SPI   flash "
    // reaches parseAlgorithm as "SPI flash".
    tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        throw _Exception(
            "Unable to load memory part file:\n" + fileName +
                ".\n\nPlease check the file location, read permissions, and the XML formatting of the file.",
            SEVERITY_ERROR);
    const tinyxml2::XMLElement* devices = document.FirstChildElement("devices");
    if (!devices)
        throw _Exception("File syntax error in file:\n" + fileName + ".\n\nFile does not contain a <devices> node.",
                         SEVERITY_ERROR);

    _FlashDevice base;
    if (const tinyxml2::XMLElement* defaults = devices->FirstChildElement("default"))
        if (!parseDevice(base, defaults))
            throw _Exception("Parse error in <defaults> section of file:\n" + fileName + ".", SEVERITY_ERROR);

    std::vector<std::string> failed, incomplete, outOfRange, replacing;
    int added = 0;
    int position = 0;
    for (const tinyxml2::XMLElement* element = devices->FirstChildElement("device"); element;
         element = element->NextSiblingElement("device")) {
        ++position;
        // Each part starts as a copy of the defaults, so a field the element omits inherits the
        // default value.
        auto part = std::make_shared<_FlashDevice>(base);
        const bool parsed = parseDevice(*part, element);
        // The part's own name labels it only when it differs from the default name; otherwise its
        // position among every <device> element, e.g. "<device> 3".
        const std::string label = !part->deviceName.empty() && part->deviceName != base.deviceName
                                      ? part->deviceName
                                      : "<device> " + std::to_string(position);
        if (!parsed) {
            failed.push_back(label);
            continue;
        }
        if (!isComplete(*part)) {
            incomplete.push_back(label);
            continue;
        }
        const std::string problem = rangeProblem(*part);
        if (!problem.empty()) {
            outOfRange.push_back(label + " (" + problem + ")");
            continue;
        }
        // Zero fallbacks are applied after the range checks: the write-status enable takes the
        // write-enable instruction, and the connected mask takes the connected bits.
        if (part->writeStatusRegisterEnableInstruction == 0)
            part->writeStatusRegisterEnableInstruction = part->writeEnableInstruction;
        if (part->deviceConnectedMask == 0) part->deviceConnectedMask = part->deviceConnectedBits;
        // A same-named part replaces the earlier entry but is still stored and counted in added.
        if (database.count(part->deviceName)) replacing.push_back(label);
        database[part->deviceName] = part;
        ++added;
    }

    std::string report;
    addSection(report, fileName, ", there were errors in parsing the following memory devices:\n\n", failed);
    addSection(report, fileName, ", the following memory devices had undefined values or values set to zero:\n\n",
               incomplete);
    addSection(report, fileName, ", the following memory devices had values out of range:\n\n", outOfRange);
    addSection(report, fileName, ", the following devices overwrote earlier devices with the same names:\n\n",
               replacing);
    // Any report throws even when parts were added, so the caller gets no count; added is 0 with
    // no report only when the file has no <device> element.
    if (!report.empty()) throw _Exception(report, SEVERITY_ERROR);
    if (added == 0)
        throw _Exception("There were no memory devices defined in this file:\n" + fileName + ".", SEVERITY_ERROR);
    return added;
}

}  // namespace orvanta::kestrane::gui::model::flash::_
