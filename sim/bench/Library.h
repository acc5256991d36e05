#pragma once

// Pieces both libraries' exports share: enumeration, open, close and sleep.

#include <cstdint>
#include <functional>

#include "sim/bench/Bench.h"

namespace kestrane::sim {

struct LibraryStatus {
    int unableToOpen;
    int incompatibleDevice;
    int invalidHandle;
    int lost;
};

// Fills up to count port words (bit 15 = in use) and up to idCount unique ids
// of the attached adapters in port order; returns how many are attached.
int enumerateAdapters(int count, std::uint16_t* ports, int idCount, std::uint32_t* ids);

// Opens the adapter at port. fillInfo(adapter) writes the open record (also
// for -5); librarySoftware is the library's own version. On success the
// adapter's lines are reset (resetLines(outputEnable)) and the handle returned.
int openAdapter(int port, std::uint16_t librarySoftware, const LibraryStatus& status, bool outputEnable,
                const std::function<void(Adapter*)>& fillInfo);

// Closes any handle: 0 when it was open, invalidHandle otherwise.
int closeAdapter(int handle, const LibraryStatus& status, bool outputEnableAfter);

// The program's sleep: ms pass on the clock of the thread's last adapter (and
// are accounted to it), and on the host times the scale.
void sleepMilliseconds(std::uint32_t ms);

inline void put16(void* record, int offset, std::uint16_t value) {
    auto* p = static_cast<std::uint8_t*>(record) + offset;
    p[0] = std::uint8_t(value & 0xFF);
    p[1] = std::uint8_t(value >> 8);
}

}  // namespace kestrane::sim
