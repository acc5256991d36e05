#pragma once

// The fixture lives in tests/support/; this name stays for the flash
// benchmark, which includes it from here.
#include "tests/support/FlashBench.h"
