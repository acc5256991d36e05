#pragma once

#include <cstdint>
#include <string>

#include "data/Severity.h"
#include "platform/Clock.h"

// One entry of the transaction log, in log order.
struct TransactionLogEntry {
    std::int32_t index = 0;
    // Local wall-clock time when the entry was appended, to the microsecond.
    orvanta::kestrane::gui::platform::LocalTime time;
    // May contain line breaks and double quotes.
    std::string text;
    std::int32_t severity = SEVERITY_NONE;
};
