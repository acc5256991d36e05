#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace orvanta::kestrane::gui::model::device::_ {

// Loads one adapter library from the executable's own folder, checks its
// version window and resolves exports. The module is published only after its
// version passed, so no thread can reach an export of a library that another
// thread is still checking or has rejected. Never unloads.
class _LibraryLoader {
public:
    // fileName: the library's file name in the executable's folder;
    // requiredVersion: the lowest software version accepted and the interface
    // version offered.
    _LibraryLoader(const char* fileName, std::uint16_t requiredVersion);

    // The address of an export, or null with the status set to -1 (cannot be
    // loaded), -3 (no such export) or -4 (incompatible). 0 on success.
    void* resolve(const char* exportName, int* status);

private:
    void* loadChecked(int* status);

    const char* fileName;
    const std::uint16_t requiredVersion;
    std::mutex loadMutex;
    std::atomic<void*> module{nullptr};
};

// A wrapper's cached export: resolved once, then used without the loader.
template <typename Function>
Function resolveExport(_LibraryLoader& loader, std::atomic<Function>& cache, const char* name,
                       int* status)
{
    *status = 0;
    Function function = cache.load(std::memory_order_acquire);
    if (function != nullptr)
        return function;
    function = reinterpret_cast<Function>(loader.resolve(name, status));
    if (function != nullptr)
        cache.store(function, std::memory_order_release);
    return function;
}

}  // namespace orvanta::kestrane::gui::model::device::_
