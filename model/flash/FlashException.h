#pragma once

#include "data/Exception.h"

namespace orvanta::kestrane::gui::model::flash::_ {

// An error of a programming algorithm (always code 2). Catch it before
// _Exception where the two must be told apart.
class _FlashException : public data::_::_Exception {
public:
    explicit _FlashException(const std::string& message, int code = 2) : _Exception(message, code) {}
};

}  // namespace orvanta::kestrane::gui::model::flash::_
