#pragma once

#include <string>

#include "data/Exception.h"

namespace orvanta::kestrane::gui::app::_ {

// Raised by the application instance when there is no user interface of the
// kind asked for; start-up tells the user and ends with a non-zero status.
class _NoUserInterfaceException : public data::_::_Exception {
public:
    explicit _NoUserInterfaceException(const std::string& kind);

    std::string kind;
};

}  // namespace orvanta::kestrane::gui::app::_
