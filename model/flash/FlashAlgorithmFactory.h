#pragma once

#include "model/flash/FlashAlgorithm.h"

namespace orvanta::kestrane::gui::model::flash::_ {

// A new algorithm for the part's kind, owned by the caller; null for a kind
// without one.
_FlashAlgorithm* createFlashAlgorithm(const _FlashDevice* part, _FlashModel* model);

}  // namespace orvanta::kestrane::gui::model::flash::_
