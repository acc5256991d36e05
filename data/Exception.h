#pragma once

#include <string>

#include "data/Severity.h"

namespace orvanta::kestrane::gui::data::_ {

// The error of all own code: raised, caught and copied by value. The message is
// exactly what the user reads; the code is a Severity (SEVERITY_ERROR for every raise).
class _Exception {
public:
    _Exception(const std::string& message, int code) : message(message), code(code) {}

    std::string message;
    int code;
};

}  // namespace orvanta::kestrane::gui::data::_
