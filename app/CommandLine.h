#pragma once

#include <string>

namespace orvanta::kestrane::gui::app::_ {

// What the options of the command line ask for.
struct _CommandLine {
    std::string kind = "wx";  // the kind of user interface (-t KIND)
    bool console = false;     // keep the standard streams (-c)
    int firstArgument = 1;    // index in the (reordered) vector of the first argument left over
};

// Reads the options with getopt and "ct:", its own messages off. Options may
// stand anywhere ("--" ends them; with POSIXLY_CORRECT set the first argument
// that is not an option does); unknown letters and a -t without its argument
// are skipped. The parser moves the other arguments behind the options, so
// argv[firstArgument .. argc-1] are the arguments left over.
_CommandLine parseCommandLine(int argc, char** argv);

}  // namespace orvanta::kestrane::gui::app::_
