#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

// The severity scale of log entries and messages; also the code of _Exception.
enum Severity {
    SEVERITY_NONE = -1,
    SEVERITY_INFO = 0,
    SEVERITY_WARNING = 1,
    SEVERITY_ERROR = 2,
};

// One entry of the transaction log, in log order.
struct TransactionLogEntry {
    std::int32_t index = 0;
    // Local wall-clock time when the entry was appended, to the microsecond.
    orvanta::kestrane::gui::platform::LocalTime time;
    // May contain line breaks and double quotes.
    std::string text;
    std::int32_t severity = SEVERITY_NONE;
};
