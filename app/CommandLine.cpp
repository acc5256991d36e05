/*
 * Fills a _CommandLine from one getopt pass; options not given keep their defaults.
 */
#include "app/CommandLine.h"

#include <unistd.h>

namespace orvanta::kestrane::gui::app::_ {

_CommandLine parseCommandLine(int argc, char** argv) {
    _CommandLine line;
    // Silences getopt's own messages; bad options come back as '?' and are ignored.
    opterr = 0;
    // 0 makes the parser start afresh and read POSIXLY_CORRECT again.
    optind = 0;
    int option;
    while ((option = ::getopt(argc, argv, "ct:")) != -1) {
        switch (option) {
        case 'c': line.console = true; break;
        case 't': line.kind = optarg; break;
        default: break;
        }
    }
    // Clamped into 1..argc (0 when argc is 0), so argv + firstArgument stays within the vector.
    line.firstArgument = optind < 1 ? 1 : optind;
    if (line.firstArgument > argc) line.firstArgument = argc;
    return line;
}

}  // namespace orvanta::kestrane::gui::app::_
