/*
 * Loads an adapter library once, on the first export asked for, and hands out export addresses
 * from it. resolve reads the published module without locking and calls loadChecked only while
 * none is published. loadChecked repeats that check under the mutex, so concurrent first calls
 * load the library once. It then checks c_version before storing the module with release order.
 */
#include "model/device/LibraryLoader.h"

#include "platform/FileLocations.h"
#include "platform/SharedLibrary.h"

namespace orvanta::kestrane::gui::model::device::_ {

_LibraryLoader::_LibraryLoader(const char* fileName, std::uint16_t requiredVersion)
    : fileName(fileName), requiredVersion(requiredVersion) {}

void* _LibraryLoader::resolve(const char* exportName, int* status) {
    void* library = module.load(std::memory_order_acquire);
    if (library == nullptr) {
        library = loadChecked(status);
        // A failed load publishes nothing, so the next resolve tries again from the start.
        if (library == nullptr) return nullptr;
    }
    void* address = platform::findSymbol(library, exportName);
    if (address == nullptr) {
        *status = LIB_ERROR_FUNCTION_MISSING;
        return nullptr;
    }
    *status = 0;
    return address;
}

void* _LibraryLoader::loadChecked(int* status) {
    std::lock_guard<std::mutex> lock(loadMutex);
    // Another thread may have published the module while this one waited for the lock.
    if (void* library = module.load(std::memory_order_acquire)) return library;

    // Only the folder of our own executable: a library found through the
    // system's search order could be anybody's.
    void* candidate = platform::loadSharedLibrary(platform::pathInExecutableDirectory(fileName));
    if (candidate == nullptr) {
        *status = LIB_ERROR_NOT_LOADED;
        return nullptr;
    }
    auto version = reinterpret_cast<VersionExport*>(platform::findSymbol(candidate, "c_version"));
    if (version == nullptr) {
        *status = LIB_ERROR_INCOMPATIBLE;
        return nullptr;
    }
    // For example, with requiredVersion 5, a word whose low half is 7 and high half is 4 passes. A
    // low half of 4 or a high half of 6 is refused.
    const std::uint32_t word = version();
    const std::uint32_t softwareVersion = word & 0xFFFFu;
    const std::uint32_t lowestInterface = word >> 16;
    if (softwareVersion < requiredVersion || lowestInterface > requiredVersion) {
        *status = LIB_ERROR_INCOMPATIBLE;
        return nullptr;
    }
    // The release store pairs with the acquire loads, so a thread that sees the module also sees
    // it fully checked.
    module.store(candidate, std::memory_order_release);
    return candidate;
}

}  // namespace orvanta::kestrane::gui::model::device::_
