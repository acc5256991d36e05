#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace orvanta::kestrane::gui::platform {

void* loadSharedLibrary(const std::string& absolutePath) {
    // A bare name would make dlopen search the system's folders.
    if (absolutePath.empty() || absolutePath.front() != '/') return nullptr;
    return ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return ::dlsym(library, name);
}

}  // namespace orvanta::kestrane::gui::platform
