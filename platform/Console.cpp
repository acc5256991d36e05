/*
 * Without a console, reopens stdin, stdout and stderr on /dev/null and reports whether all three
 * succeeded.
 */
#include "platform/Console.h"

#include <cstdio>

namespace orvanta::kestrane::gui::platform {

bool setUpStandardStreams(bool console) {
    if (console) return true;
    bool ok = std::freopen("/dev/null", "r", stdin) != nullptr;
    // Each stream is still tried after an earlier failure, and ok stays false once any one fails.
    ok = std::freopen("/dev/null", "w", stdout) != nullptr && ok;
    ok = std::freopen("/dev/null", "w", stderr) != nullptr && ok;
    return ok;
}

}  // namespace orvanta::kestrane::gui::platform
