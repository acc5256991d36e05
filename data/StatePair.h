#pragma once

#include <cstdint>
#include <map>
#include <vector>

// How one adapter ended an operation: the end marker of its last phase and the
// status of that phase. Ordered by phase, then by status, so that a summary
// lists reads before erases before writes before verifies.
struct StatePair {
    std::int32_t state = 0;
    std::int32_t status = 0;

    StatePair() = default;
    StatePair(std::int32_t state, std::int32_t status) : state(state), status(status) {}
};

inline bool operator<(const StatePair& a, const StatePair& b) {
    if (a.state != b.state) return a.state < b.state;
    return a.status < b.status;
}

inline bool operator==(const StatePair& a, const StatePair& b) { return a.state == b.state && a.status == b.status; }

// The result summary of one operation: the adapter indices that ended with each
// pair, in the order in which their results were decoded.
using StateResultMap = std::map<StatePair, std::vector<std::int32_t>>;
