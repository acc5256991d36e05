#pragma once

namespace orvanta::kestrane::gui::app::_ {

// Start-up: reads the options, builds the application instance for the chosen
// kind of user interface, points the standard streams at the null device
// unless -c was given, runs the instance with the arguments left over and
// returns its result. Without a user interface of that kind it says so in one
// line on standard error and returns non-zero.
int applicationMain(int argc, char** argv);

}  // namespace orvanta::kestrane::gui::app::_
