#pragma once

// The severity scale of log entries and messages; also the code of _Exception
// (every raise in the program uses SEVERITY_ERROR).
enum Severity {
    SEVERITY_NONE = -1,
    SEVERITY_INFO = 0,
    SEVERITY_WARNING = 1,
    SEVERITY_ERROR = 2,
};
