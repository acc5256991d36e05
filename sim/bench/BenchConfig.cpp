/*
 * Turns bench text into a BenchConfig, one statement per line. scale sets the time scale, adapter
 * starts an adapter of a family, and chip adds a chip slot to the adapter above it. Text after '#'
 * is ignored, words split on whitespace, and key=value words become options, each parsed against a
 * fixed range. Any fault throws BenchError naming the line, so a text either parses whole or not
 * at all. Also holds the default bench text and each family's firmware, hardware and software
 * constants.
 */
#include "sim/bench/BenchConfig.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace kestrane::sim {

namespace {

// No scale line: loading the default bench leaves the time scale as it is.
const char* const kDefaultBench = "adapter velkin port=0 serial=1100000001\n"
                                  "chip 24C256 i2c=0x50\n"
                                  "chip 25x640\n"
                                  "adapter velkin port=1 serial=1100000002\n"
                                  "chip 24C256 i2c=0x50\n"
                                  "chip 25x640\n"
                                  "adapter tamsel port=0 serial=2200000001 speed=high\n"
                                  "chip NOR16M ss=0\n"
                                  "adapter tamsel port=1 serial=2200000002 speed=high\n"
                                  "chip NOR16M ss=0\n";

// Being noreturn lets a parser end a path with fail instead of a return value.
[[noreturn]] void fail(int line, const std::string& message) {
    throw BenchError("bench line " + std::to_string(line) + ": " + message);
}

// Signs are refused up front because strtoull accepts '-' and negates the result. Base 0 reads 0x
// as hex and a leading 0 as octal, so "0x50" gives 80 and "010" gives 8. Out of range, trailing
// text or a value over max fails, e.g. port=256 against a max of 255.
unsigned long long parseUnsigned(int line, const std::string& key, const std::string& text, unsigned long long max) {
    if (text.empty() || text[0] == '-' || text[0] == '+')
        fail(line, "'" + key + "' needs a number, not '" + text + "'");
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value > max)
        fail(line, "'" + key + "' needs a number up to " + std::to_string(max) + ", not '" + text + "'");
    return value;
}

// The empty check is needed because strtod on "" converts nothing yet leaves end at the
// terminator. !(value >= 0.0) rejects negatives and NaN alike, and 1e6 is the upper bound.
double parseDouble(int line, const std::string& key, const std::string& text) {
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !(value >= 0.0) || value > 1e6)
        fail(line, "'" + key + "' needs a number from 0, not '" + text + "'");
    return value;
}

// Only these eight spellings pass. A bare option word arrives here as "1", so "wp" alone means on.
bool parseFlag(int line, const std::string& key, const std::string& text) {
    if (text == "1" || text == "on" || text == "yes" || text == "true") return true;
    if (text == "0" || text == "off" || text == "no" || text == "false") return false;
    fail(line, "'" + key + "' needs on or off, not '" + text + "'");
}

// key=value words of one line; a word without '=' is a flag set to "1".
std::map<std::string, std::string> options(int line, const std::vector<std::string>& words, std::size_t first) {
    // A map, so a repeated key is caught and options apply in key order, not written order; "=5"
    // has no name and fails.
    std::map<std::string, std::string> out;
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        auto eq = word.find('=');
        std::string key = eq == std::string::npos ? word : word.substr(0, eq);
        std::string value = eq == std::string::npos ? "1" : word.substr(eq + 1);
        if (key.empty()) fail(line, "option without a name: '" + word + "'");
        if (!out.emplace(key, value).second) fail(line, "option '" + key + "' given twice");
    }
    return out;
}

// Any failure of chipConfigFor becomes a BenchError carrying this line number.
ChipConfig chipForModel(int line, const std::string& model) {
    try {
        return chipConfigFor(model);
    } catch (const std::exception& e) {
        fail(line, "unknown chip model '" + model + "'");
    }
}

// Each key parses with its own bound: port 0 to 255, serial up to 0xFFFFFFFF, firmware up to
// 0xFFFF, unplug-after-calls up to 2^40, and unplug-at-ms a double from 0 to 1e6. Any other key
// fails.
void applyAdapterOptions(int line, AdapterConfig& adapter, const std::map<std::string, std::string>& opts) {
    for (const auto& [key, value] : opts) {
        if (key == "port")
            adapter.port = int(parseUnsigned(line, key, value, 255));
        else if (key == "serial")
            adapter.serial = std::uint32_t(parseUnsigned(line, key, value, 0xFFFFFFFFu));
        else if (key == "serial-on-open")
            adapter.serialOnOpen = std::uint32_t(parseUnsigned(line, key, value, 0xFFFFFFFFu));
        else if (key == "firmware")
            adapter.firmware = std::uint16_t(parseUnsigned(line, key, value, 0xFFFF));
        else if (key == "hardware")
            adapter.hardware = std::uint16_t(parseUnsigned(line, key, value, 0xFFFF));
        else if (key == "requires-software")
            adapter.requiresSoftware = std::uint16_t(parseUnsigned(line, key, value, 0xFFFF));
        else if (key == "speed") {
            // speed takes only full or high; a bare "speed" arrives as "1" and fails.
            if (value == "high")
                adapter.highSpeed = true;
            else if (value == "full")
                adapter.highSpeed = false;
            else
                fail(line, "'speed' is full or high, not '" + value + "'");
        } else if (key == "in-use")
            adapter.inUse = parseFlag(line, key, value);
        else if (key == "power")
            adapter.powerOn = parseFlag(line, key, value);
        else if (key == "pullups")
            adapter.pullupsOn = parseFlag(line, key, value);
        else if (key == "unplug-after-calls")
            adapter.unplugAfterCalls = (long long)parseUnsigned(line, key, value, 1ull << 40);
        else if (key == "unplug-at-ms")
            adapter.unplugAtMs = parseDouble(line, key, value);
        else
            fail(line, "unknown adapter option '" + key + "'");
    }
}

void applyChipOptions(int line, ChipSlotConfig& slot, const std::map<std::string, std::string>& opts) {
    for (const auto& [key, value] : opts) {
        if (key == "i2c")
            slot.chip.i2cAddress = std::uint8_t(parseUnsigned(line, key, value, 0x7F));
        else if (key == "ss")
            slot.ssLine = int(parseUnsigned(line, key, value, 7));
        else if (key == "image") {
            // A bare "image" arrives from options as "1", so it is refused as giving no path.
            if (value.empty() || value == "1") fail(line, "'image' needs a file path");
            slot.imagePath = value;
        } else if (key == "absent")
            slot.absent = parseFlag(line, key, value);
        else if (key == "stuck-busy")
            slot.stuckBusy = parseFlag(line, key, value);
        else if (key == "wp")
            slot.writeProtect = parseFlag(line, key, value);
        else if (key == "status")
            slot.chip.initialStatus = std::uint8_t(parseUnsigned(line, key, value, 0xFF));
        else if (key == "jedec")
            slot.chip.jedecId = std::uint32_t(parseUnsigned(line, key, value, 0xFFFFFF));
        else if (key == "flip-every")
            slot.flipEvery = std::uint32_t(parseUnsigned(line, key, value, 0xFFFFFFFFu));
        else
            fail(line, "unknown chip option '" + key + "'");
    }
}

}  // namespace

// Any value other than Velkin reads as tamsel.
const char* familyName(Family family) { return family == Family::Velkin ? "velkin" : "tamsel"; }

std::uint16_t defaultFirmware(Family family) { return family == Family::Velkin ? 0x0520 : 0x0320; }
std::uint16_t defaultHardware(Family family) { return family == Family::Velkin ? 0x0200 : 0x0100; }
std::uint16_t requiredFirmware(Family family) { return family == Family::Velkin ? 0x0500 : 0x0300; }
std::uint16_t lowestSoftwareAccepted(Family family) { return family == Family::Velkin ? 0x0500 : 0x0300; }

const char* defaultBenchText() { return kDefaultBench; }

// For each adapter, the family supplies defaults and options override them; then the serial,
// serial-on-open and uniqueness are settled.
BenchConfig parseBench(const std::string& text) {
    BenchConfig bench;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Holds the next automatic serial per family, index 0 for velkin and 1 for tamsel. After each
    // adapter it becomes one above that adapter's serial, so "adapter velkin serial=7" followed by
    // "adapter velkin" gives the second one serial 8.
    std::uint32_t nextSerial[2] = {1100000001u, 2200000001u};
    while (std::getline(in, raw)) {
        ++line;
        auto hash = raw.find('#');
        // Everything from '#' on is a comment, also mid-line.
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "scale") {
            if (w.size() != 2) fail(line, "'scale' takes one number");
            // A second scale line overwrites the first.
            bench.scale = parseDouble(line, "scale", w[1]);
            bench.scaleSet = true;
        } else if (w[0] == "adapter") {
            if (w.size() < 2 || (w[1] != "velkin" && w[1] != "tamsel"))
                fail(line, "'adapter' needs the family velkin or tamsel");
            AdapterConfig adapter;
            adapter.family = w[1] == "velkin" ? Family::Velkin : Family::Tamsel;
            int f = adapter.family == Family::Velkin ? 0 : 1;
            // The default port is one above the highest port of the same family so far: after
            // velkin port=5 and velkin port=2, the next velkin gets 6.
            int port = 0;
            for (const auto& other : bench.adapters)
                if (other.family == adapter.family && other.port >= port) port = other.port + 1;
            adapter.port = port;
            adapter.firmware = defaultFirmware(adapter.family);
            adapter.hardware = defaultHardware(adapter.family);
            adapter.requiresSoftware = lowestSoftwareAccepted(adapter.family);
            // Tamsel starts at high speed and velkin at full; speed= overrides either.
            adapter.highSpeed = adapter.family == Family::Tamsel;
            auto opts = options(line, w, 2);
            applyAdapterOptions(line, adapter, opts);
            if (!opts.count("serial")) adapter.serial = nextSerial[f];
            nextSerial[f] = adapter.serial + 1;
            // Without serial-on-open, unique_id reports the adapter's own serial after open.
            if (!opts.count("serial-on-open")) adapter.serialOnOpen = adapter.serial;
            // Uniqueness is checked within the family only; an explicit port or serial that
            // repeats an earlier adapter's fails.
            for (const auto& other : bench.adapters) {
                if (other.family != adapter.family) continue;
                if (other.port == adapter.port) fail(line, "port " + std::to_string(adapter.port) + " used twice");
                if (other.serial == adapter.serial)
                    fail(line, "serial " + std::to_string(adapter.serial) + " used twice");
            }
            bench.adapters.push_back(adapter);
        } else if (w[0] == "chip") {
            // chip attaches to the most recent adapter, so it must follow one.
            if (bench.adapters.empty()) fail(line, "'chip' before any 'adapter'");
            if (w.size() < 2) fail(line, "'chip' needs a model");
            ChipSlotConfig slot;
            // The line is kept so that errors found later, when images are loaded, can still name
            // it.
            slot.line = line;
            slot.chip = chipForModel(line, w[1]);
            applyChipOptions(line, slot, options(line, w, 2));
            bench.adapters.back().chips.push_back(slot);
        } else {
            fail(line, "unknown statement '" + w[0] + "'");
        }
    }
    return bench;
}

}  // namespace kestrane::sim
