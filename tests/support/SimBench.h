#pragma once

// The stand-in adapter libraries next to the test executable (the same ones
// the device model loads), driven through their control exports: one bench
// text goes to both libraries, and each keeps the adapters of its own family.

#include <string>
#include <vector>

#include "platform/FileLocations.h"
#include "sim/control/SimControl.h"

namespace orvanta::kestrane::gui::tests {

class SimBench {
public:
    SimBench()
        : velkin(::kestrane::sim::SimControl::velkinPath(platform::executableDirectory())),
          tamsel(::kestrane::sim::SimControl::tamselPath(platform::executableDirectory())) {}

    // One for the whole test process, never destroyed: the control clients'
    // library handles stay reachable to the end (leak checkers agree).
    static SimBench& shared() {
        static SimBench* const bench = new SimBench;
        return *bench;
    }

    void load(const std::string& text) {
        velkin.loadBench(text);
        tamsel.loadBench(text);
    }

    // The stand-ins' own default bench (two adapters of each family, see
    // sim/README.md), with time running a thousand times faster.
    void loadDefault() {
        for (::kestrane::sim::SimControl* family : {&velkin, &tamsel}) {
            family->loadDefaultBench();
            family->setTimeScale(0.001);
        }
    }

    // The lines that do not start with the prefix.
    static std::vector<std::string> without(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) != 0) kept.push_back(line);
        return kept;
    }

    ::kestrane::sim::SimControl velkin;
    ::kestrane::sim::SimControl tamsel;
};

// Two adapters of each family, each with one 16 Mbit NOR flash (on the first
// slave-select line of the Tamsel adapters), time a thousand times faster.
inline const char* const FOUR_NOR_BENCH = R"(scale 0.001
adapter velkin port=0 serial=1100000001
chip NOR16M
adapter velkin port=1 serial=1100000002
chip NOR16M
adapter tamsel port=0 serial=2200000001 speed=high
chip NOR16M ss=0
adapter tamsel port=1 serial=2200000002 speed=high
chip NOR16M ss=0
)";

}  // namespace orvanta::kestrane::gui::tests
