#pragma once

#include <memory>
#include <string>

#include "platform/FileLocations.h"
#include "sim/control/SimControl.h"

namespace orvanta::kestrane::gui::tests {

// The stand-in libraries next to the test executable, the same ones the device
// model loads, with one bench text for both families.
struct SimBench {
    ::kestrane::sim::SimControl velkin {::kestrane::sim::SimControl::velkinPath(platform::executableDirectory())};
    ::kestrane::sim::SimControl tamsel {::kestrane::sim::SimControl::tamselPath(platform::executableDirectory())};

    // One for the whole test process, never destroyed: the control clients'
    // library handles stay reachable to the end (leak checkers agree).
    static SimBench& shared()
    {
        static SimBench* const bench = new SimBench;
        return *bench;
    }

    void load(const std::string& text)
    {
        velkin.loadBench(text);
        tamsel.loadBench(text);
    }

    // The default bench, with time running a thousand times faster.
    static std::string defaultBench()
    {
        return "scale 0.001\n"
               "adapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\nchip 25x640\n"
               "adapter velkin port=1 serial=1100000002\nchip 24C256 i2c=0x50\nchip 25x640\n"
               "adapter tamsel port=0 serial=2200000001 speed=high\nchip NOR16M ss=0\n"
               "adapter tamsel port=1 serial=2200000002 speed=high\nchip NOR16M ss=0\n";
    }
};

}  // namespace orvanta::kestrane::gui::tests
