/*
 * Builds the exception from the kind asked for, at error severity, with a message that tells an
 * unbuilt "wx" apart from an unknown kind.
 */
#include "app/NoUserInterfaceException.h"

namespace orvanta::kestrane::gui::app::_ {

namespace {

std::string messageFor(const std::string& kind) {
    if (kind == "wx") return "the \"wx\" user interface is not built";
    return "there is no \"" + kind + "\" user interface (the only kind is \"wx\")";
}

}  // namespace

_NoUserInterfaceException::_NoUserInterfaceException(const std::string& kind)
    : _Exception(messageFor(kind), SEVERITY_ERROR), kind(kind) {}

}  // namespace orvanta::kestrane::gui::app::_
