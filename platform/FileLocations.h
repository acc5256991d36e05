#pragma once

#include <string>

namespace orvanta::kestrane::gui::platform {

// The folder of the running executable: no trailing slash, "." when it cannot
// be read. Computed once per process.
std::string executableDirectory();

// The directory, "/", then the name, with no normalisation.
std::string pathInExecutableDirectory(const std::string& name);

std::string partsDirectory();
std::string productManualPath();
std::string velkinManualPath();
std::string tamselManualPath();

// Opens an existing regular file with the desktop's default viewer. True when
// the viewer's launcher was started; anything else (a missing file, a folder,
// no launcher) is false. The caller decides what to show.
bool openDocument(const std::string& path);

}  // namespace orvanta::kestrane::gui::platform
