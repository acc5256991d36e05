#pragma once

#include "data/Exception.h"

namespace orvanta::kestrane::gui::model::device::_ {

// The adapter on which a library call failed has been closed; the device model
// drops it from its set when it catches this type.
class _DisconnectException : public data::_::_Exception {
public:
    using data::_::_Exception::_Exception;
};

}  // namespace orvanta::kestrane::gui::model::device::_
