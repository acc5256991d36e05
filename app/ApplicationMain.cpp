#include "app/ApplicationMain.h"

#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/Instance.h"
#include "app/NoUserInterfaceException.h"
#include "platform/Console.h"

namespace orvanta::kestrane::gui::app::_ {

// Exit status when there is no user interface to run.
constexpr int NO_USER_INTERFACE_STATUS = 2;

int applicationMain(int argc, char** argv) {
    const _CommandLine line = parseCommandLine(argc, argv);

    // The instance is built while the standard streams are still the ones the
    // program was started with, so that a missing user interface can be told.
    std::unique_ptr<_Instance> instance;
    try {
        instance = std::make_unique<_Instance>(line.kind.c_str());
    } catch (const _NoUserInterfaceException& error) {
        std::fprintf(stderr, "kestrane: %s\n", error.message.c_str());
        return NO_USER_INTERFACE_STATUS;
    }

    platform::setUpStandardStreams(line.console);
    const int result = instance->run(argc - line.firstArgument, argv + line.firstArgument);
    instance.reset();
    return result;
}

}  // namespace orvanta::kestrane::gui::app::_
