#pragma once

// Our part library on the flash tests' bench: the parts folder next to the
// executable is read once per process (the part database is the process's),
// and a part is selected at its own highest bit rate.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/flash/FlashDevice.h"
#include "tests/support/FlashBench.h"

namespace orvanta::kestrane::gui::tests {

using orvanta::kestrane::gui::tests::FlashBench;

// Reads the parts folder into the part database the first time; its reports
// land in the bench's errors.
inline void loadLibraryOnce(FlashBench& bench) {
    static bool loaded = false;
    if (!loaded) {
        bench.flash.loadPartsFolder();
        loaded = true;
    }
}

// Selects the part and prepares every adapter of the bench for it.
inline bool selectAtItsBitrate(FlashBench& bench, const std::string& part) {
    using orvanta::kestrane::gui::model::flash::_::partDatabase;
    const auto entry = partDatabase.find(part);
    return entry != partDatabase.end() && bench.select(part, entry->second->maxBitrate);
}

// The adapter index of the adapter with this unique id, -1 when none.
inline int indexOf(const FlashBench& bench, std::uint32_t uniqueId) {
    for (std::size_t i = 0; i < bench.ids.size(); ++i)
        if (bench.ids[i] == uniqueId) return static_cast<int>(i);
    return -1;
}

// The (end marker, status) pairs of a progress list, in order.
inline std::vector<std::pair<int, int>> phaseResults(const std::vector<int>& list) {
    std::vector<std::pair<int, int>> results;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const int code = list[i];
        if (code == PROGRAM_STATE_READ_END || code == PROGRAM_STATE_ERASE_END || code == PROGRAM_STATE_WRITE_END ||
            code == PROGRAM_STATE_VERIFY_END)
            results.emplace_back(code, list[++i]);
    }
    return results;
}

inline std::string describe(const std::vector<int>& list, const std::vector<std::string>& errors) {
    std::string text = "list:";
    for (int code : list) text += " " + std::to_string(code);
    for (const auto& e : errors) text += "\n" + e;
    return text;
}

}  // namespace orvanta::kestrane::gui::tests
