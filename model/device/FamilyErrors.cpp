/*
 * Turns an adapter library's status codes into the exceptions and texts the user sees, driven by
 * one _FamilyErrors table per family. failSearch and libraryVersion first test the loader's own
 * codes and the table's special statuses, then fall back to the library's text for the status.
 * Every failure is raised through fail as an exception of severity SEVERITY_ERROR.
 */
#include "model/device/FamilyErrors.h"

#include <cctype>
#include <cstdio>

#include "data/Exception.h"
#include "model/device/LibraryLoader.h"

namespace orvanta::kestrane::gui::model::device::_ {

void fail(const std::string& message) { throw data::_::_Exception(message, SEVERITY_ERROR); }

std::string _FamilyErrors::libraryText(int status) const {
    const char* text = statusString(status);
    // statusString is a binding that yields null when the library cannot be used or has no text,
    // so null becomes an empty string instead of being used to build one.
    return text != nullptr ? std::string(text) : std::string();
}

std::string _FamilyErrors::statusText(int status) const {
    std::string text = libraryText(status);
    // Only the first byte changes. The cast to unsigned char keeps toupper defined for bytes above
    // 127. For example, "timeout" becomes "Timeout".
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

bool _FamilyErrors::meansNoAdapters(int status) const { return status == noDriver || status == incompatibleDevice; }

void _FamilyErrors::failSearch(int status) const {
    // These codes are tested before the library text because statusString cannot answer when the
    // library did not load or was refused.
    if (status == LIB_ERROR_NOT_LOADED || status == LIB_ERROR_FUNCTION_MISSING || status == LIB_ERROR_INCOMPATIBLE ||
        status == incompatibleLibrary)
        fail(std::string("The ") + family + " library is not compatible with Kestrane.  Please revert to the " +
             "original version of the library shipped with Kestrane.");
    const std::string prefix = std::string(family) + " Library: ";
    if (const char* text = statusString(status)) fail(prefix + text);
    char number[32];
    // Without a library text the raw number is shown. For example, status -7 gives "<family>
    // Library: error -7." followed by a newline.
    std::snprintf(number, sizeof number, "error %d.\n", status);
    fail(prefix + number);
}

unsigned short _FamilyErrors::libraryVersion(int result, unsigned short softwareVersion) const {
    // versionStillValid counts as success because the query still filled softwareVersion.
    if (result == 0 || result == versionStillValid) return softwareVersion;
    if (result == noDriver || result == LIB_ERROR_FUNCTION_MISSING || result == incompatibleDevice) fail("Unavailable");
    if (result == LIB_ERROR_NOT_LOADED || result == LIB_ERROR_INCOMPATIBLE || result == incompatibleLibrary)
        fail("unable to load library");
    // Any other failure falls back to the library's text, which may be empty. fail never returns,
    // so no value follows.
    fail(libraryText(result));
}

}  // namespace orvanta::kestrane::gui::model::device::_
