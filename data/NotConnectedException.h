#pragma once

#include "data/Exception.h"

namespace orvanta::kestrane::gui::data::_ {

// A request for an adapter index that holds no connected adapter (removed
// meanwhile, not lost during this call): nothing was sent and nobody has told
// the user yet, so the code that made the request reports it.
class _NotConnectedException : public _Exception {
public:
    using _Exception::_Exception;
};

}  // namespace orvanta::kestrane::gui::data::_
