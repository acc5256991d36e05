#pragma once

#include <cstdint>
#include <string>

#include "data/Exception.h"
#include "model/flash/FlashDevice.h"

namespace tinyxml2 {
class XMLElement;
}

namespace orvanta::kestrane::gui::model::flash::_ {

// Limits a part must keep besides "not zero", so that no part file can drive
// a huge allocation, a wrapping address, a transfer no adapter can carry, an
// undefined shift or an overflowing wait.
constexpr std::int32_t PART_MAXIMUM_CAPACITY = 0x10000000;  // 256 MiB (2 Gbit)
constexpr std::int32_t PART_MAXIMUM_TRANSFER = 3072;        // the smallest adapter transfer limit
constexpr std::int32_t PART_MAXIMUM_WAIT_TIME = 60000000;   // 60 s for one page, sector or status write
constexpr std::uint8_t PART_MAXIMUM_ADDRESS_WIDTH = 4;
constexpr std::uint8_t PART_MAXIMUM_I2C_ADDRESS_WIDTH = 3;

// Reads XML part files into the part database. Holds no state.
class _FlashReader {
public:
    _FlashReader() = default;
    virtual ~_FlashReader() = default;

    // The number of parts put into the database. Any problem raises one
    // _Exception (code 2) whose text lists every part that was refused; the
    // parts accepted before it stay in the database.
    int readFile(std::string path, PartDatabase& database);

    // Fills the fields that the element gives; false at the first syntax error.
    bool parseDevice(_FlashDevice& device, const tinyxml2::XMLElement* element);

    // The value rules of the part-file format, exposed for their tests.
    // A product of decimal or 0x-hexadecimal factors; false on a syntax error.
    static bool parseNumber(const std::string& text, std::uint32_t& value);
    // "true"/"false" in any case, empty for false.
    static bool parseBoolean(const std::string& text, bool& value);
    static bool parseAlgorithm(const std::string& text, DeviceAlgorithm& value);
    // Backslash escapes: \xHH (strtol base 16, low 8 bits), \c for c.
    static std::string parseByteString(const std::string& text);

    // Empty when the part keeps every limit, else what is wrong with it.
    static std::string rangeProblem(const _FlashDevice& device);
};

}  // namespace orvanta::kestrane::gui::model::flash::_
