#pragma once

#include <string>

namespace orvanta::kestrane::gui::platform {

// Loads a shared library by absolute path; nullptr when the path is relative
// or the library cannot be loaded. A library is never unloaded.
void* loadSharedLibrary(const std::string& absolutePath);

// The address of an exported symbol, nullptr when the library has none.
void* findSymbol(void* library, const char* name);

}  // namespace orvanta::kestrane::gui::platform
