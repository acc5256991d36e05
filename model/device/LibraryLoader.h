#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

namespace orvanta::kestrane::gui::model::device::_ {

// The loader's own codes, returned by a binding in place of a library result.
// Every other negative value a binding returns is a status of the library.
enum LibraryLoaderStatus : int {
    LIB_ERROR_NOT_LOADED = -1,        // the library cannot be loaded
    LIB_ERROR_FUNCTION_MISSING = -3,  // the loaded library has no such export
    LIB_ERROR_INCOMPATIBLE = -4,      // no c_version export, or a version outside the window
};

// Every adapter library's c_version: the library's software version in the
// low half of the word, the lowest interface version it accepts in the high half.
using VersionExport = std::uint32_t();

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

    // The address of an export, or null with the status set to one of the
    // loader's codes. 0 on success.
    void* resolve(const char* exportName, int* status);

private:
    void* loadChecked(int* status);

    const char* fileName;
    const std::uint16_t requiredVersion;
    std::mutex loadMutex;
    std::atomic<void*> module{nullptr};
};

// The call of one export through its wrapper: resolved once, then called
// without the loader. When the library cannot be used the result is the
// loader's code instead: a null text for an export that returns a text, the
// code converted to the result type for any other.
template <typename Signature>
struct _ExportCall;

template <typename Result, typename... Args>
struct _ExportCall<Result(Args...)> {
    using Function = Result (*)(Args...);

    static Result call(std::atomic<Function>& cache, _LibraryLoader& loader, const char* name, Args... args) {
        Function function = cache.load(std::memory_order_acquire);
        if (function == nullptr) {
            int status = 0;
            function = reinterpret_cast<Function>(loader.resolve(name, &status));
            if (function == nullptr) {
                if constexpr (std::is_pointer_v<Result>)
                    return nullptr;
                else
                    return static_cast<Result>(status);
            }
            cache.store(function, std::memory_order_release);
        }
        return function(args...);
    }
};

// The body of a binding wrapper: calls the export `name` with the wrapper's
// own signature. The wrapper itself is the template argument, so each wrapper
// keeps its own cached address.
template <auto& Wrapper, typename... Args>
auto callExport(_LibraryLoader& loader, const char* name, Args... args) {
    using Call = _ExportCall<std::remove_reference_t<decltype(Wrapper)>>;
    static std::atomic<typename Call::Function> cache{nullptr};
    return Call::call(cache, loader, name, args...);
}

}  // namespace orvanta::kestrane::gui::model::device::_
