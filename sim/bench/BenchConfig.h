#pragma once

// The bench as a bench file describes it: adapters of both families with their
// chips, board conditions and faults to inject. See sim/README.md for the format.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/chips/Chip.h"

namespace kestrane::sim {

enum class Family { Velkin, Tamsel };

const char* familyName(Family family);

// A bench text that does not parse: the message names the line and the fault.
class BenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ChipSlotConfig {
    int line = 0;  // of the bench text, for errors found when the bench is loaded
    ChipConfig chip;
    int ssLine = 0;
    std::string imagePath;
    bool absent = false;
    bool stuckBusy = false;
    bool writeProtect = false;
    std::uint32_t flipEvery = 0;
};

struct AdapterConfig {
    Family family = Family::Velkin;
    int port = 0;
    std::uint32_t serial = 0;
    std::uint32_t serialOnOpen = 0;  // what unique_id reports after open
    std::uint16_t firmware = 0;
    std::uint16_t hardware = 0;
    std::uint16_t requiresSoftware = 0;
    bool highSpeed = false;
    bool inUse = false;
    bool powerOn = true;
    bool pullupsOn = true;
    long long unplugAfterCalls = -1;  // -1: never
    double unplugAtMs = -1;           // -1: never; bench milliseconds after the load
    std::vector<ChipSlotConfig> chips;
};

struct BenchConfig {
    bool scaleSet = false;
    double scale = 1.0;
    std::vector<AdapterConfig> adapters;
};

// Throws BenchError.
BenchConfig parseBench(const std::string& text);
const char* defaultBenchText();

// Library-wide constants of a family.
std::uint16_t defaultFirmware(Family family);
std::uint16_t defaultHardware(Family family);
std::uint16_t requiredFirmware(Family family);        // lowest firmware the library accepts
std::uint16_t lowestSoftwareAccepted(Family family);  // firmware's default requirement

}  // namespace kestrane::sim
