#pragma once

#include <string>

namespace orvanta::kestrane::gui::model::device::_ {

// Raises the adapter error that the user reads, with code SEVERITY_ERROR.
[[noreturn]] void fail(const std::string& message);

// How the statuses of one family's library become messages. Both families
// share this one implementation; what differs is data: the family's name in
// the texts, its library's status text and the statuses that mean something
// of their own.
struct _FamilyErrors {
    const char* family;                       // "Velkin", as the texts name it
    const char* (*statusString)(int status);  // the library's text; null when it has none
    int noDriver;                             // no adapter driver: a search finds nothing
    int incompatibleDevice;                   // an adapter whose firmware and library do not match
    int versionStillValid;                    // besides 0, a version query's answer that filled the record
    int incompatibleLibrary;  // the library refusing this program (LIB_ERROR_INCOMPATIBLE where it has no status of its own)

    // The library's own text for a status, unchanged; empty when it has none.
    std::string libraryText(int status) const;
    // The library's text with its first letter a capital.
    std::string statusText(int status) const;
    // A search status that reports no adapters rather than a failure.
    bool meansNoAdapters(int status) const;
    // Raises the message of a failed adapter search.
    [[noreturn]] void failSearch(int status) const;
    // The library version from a version query's result and the version it
    // filled in; raises "Unavailable", "unable to load library" or the
    // library's text when the query failed.
    unsigned short libraryVersion(int result, unsigned short softwareVersion) const;
};

}  // namespace orvanta::kestrane::gui::model::device::_
