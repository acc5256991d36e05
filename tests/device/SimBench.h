#pragma once

// The stand-in libraries next to the test executable, driven through their
// control exports: each test loads the bench it needs.

#include <memory>
#include <string>
#include <vector>

#include "platform/FileLocations.h"
#include "sim/control/SimControl.h"

namespace kestrane_device_test {

class SimBench {
public:
    SimBench()
        : velkin(kestrane::sim::SimControl::velkinPath(
              orvanta::kestrane::gui::platform::executableDirectory())),
          tamsel(kestrane::sim::SimControl::tamselPath(
              orvanta::kestrane::gui::platform::executableDirectory()))
    {
    }

    // The same text goes to both libraries; each keeps its own family.
    void load(const std::string& text)
    {
        velkin.loadBench(text);
        tamsel.loadBench(text);
    }

    static std::vector<std::string> without(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) != 0)
                kept.push_back(line);
        return kept;
    }

    kestrane::sim::SimControl velkin;
    kestrane::sim::SimControl tamsel;
};

// Two adapters of each family, time scaled far down.
inline const char* const TWO_OF_EACH = R"(scale 0.001
adapter velkin port=0 serial=1100000001
chip 24C256 i2c=0x50
chip 25x640
adapter velkin port=1 serial=1100000002
chip 24C256 i2c=0x50
chip 25x640
adapter tamsel port=0 serial=2200000001 speed=high
chip NOR16M ss=0
adapter tamsel port=1 serial=2200000002 speed=high
chip NOR16M ss=0
)";

}  // namespace kestrane_device_test
