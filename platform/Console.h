#pragma once

namespace orvanta::kestrane::gui::platform {

// With a console the inherited standard streams stay as they are; without one
// they are pointed at /dev/null. False when a stream could not be redirected.
bool setUpStandardStreams(bool console);

}  // namespace orvanta::kestrane::gui::platform
