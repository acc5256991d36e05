/*
 * Wraps one library's sim_* control exports in C++ calls that throw SimControlError on failure.
 * The constructor opens each library path once and resolves every export into an Api table. That
 * table is cached in a process-wide map, so later objects for the same path share it. Each method
 * forwards to one export and throws with the sim_last_error text when the export returns a
 * negative status. Variable-length results are fetched by asking for the size first and then
 * filling a buffer.
 */
#include "sim/control/SimControl.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace kestrane::sim {

// Function pointers for each sim_* export, filled by resolve in the constructor and not changed
// afterwards.
struct SimControl::Api {
    int (*loadBench)(const char*);
    const char* (*lastError)();
    void (*setTimeScale)(double);
    double (*timeScale)();
    int (*adapterIds)(std::uint32_t*, int);
    long long (*chipSize)(std::uint32_t, int);
    int (*chipRead)(std::uint32_t, int, std::uint32_t, std::uint32_t, std::uint8_t*);
    int (*chipWrite)(std::uint32_t, int, std::uint32_t, std::uint32_t, const std::uint8_t*);
    int (*fault)(std::uint32_t, int, const char*);
    int (*query)(std::uint32_t, const char*, long long*);
    int (*trace)(std::uint32_t, int, char*, int);
    int (*traceClear)(std::uint32_t);
    int (*writeAccounting)(const char*);
};

namespace {

// Looks up one export by name and casts it to the pointer type of the out field; a missing name
// throws with the library path in the message.
template <typename F>
void resolve(void* library, const std::string& path, const char* name, F& out) {
    void* symbol = dlsym(library, name);
    if (!symbol) throw SimControlError(path + " has no control export " + name);
    out = reinterpret_cast<F>(symbol);
}

// Splits trace text at newlines; a last line without a newline is still kept, and empty text gives
// no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

SimControl::SimControl(const std::string& libraryPath) {
    // One Api per library path for the whole process; the library is never unloaded,
    // so the bench it holds lives as long as the program that loaded it.
    static std::mutex mutex;
    // Never destroyed: SimControl objects in other static storage may outlive any
    // ordinary static here.
    static auto* apis = new std::map<std::string, std::unique_ptr<Api>>();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = apis->find(libraryPath);
    if (it != apis->end()) {
        api_ = it->second.get();
        return;
    }
    // RTLD_NOW resolves the library's symbols at load, so a library with unresolved dependencies
    // fails here rather than on a later call.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw SimControlError("cannot load " + libraryPath + ": " + (why ? why : "unknown error"));
    }
    // A missing export throws before the table is stored, so nothing is cached for this path and
    // the next construction tries again.
    auto api = std::make_unique<Api>();
    resolve(library, libraryPath, "sim_load_bench", api->loadBench);
    resolve(library, libraryPath, "sim_last_error", api->lastError);
    resolve(library, libraryPath, "sim_set_time_scale", api->setTimeScale);
    resolve(library, libraryPath, "sim_time_scale", api->timeScale);
    resolve(library, libraryPath, "sim_adapter_ids", api->adapterIds);
    resolve(library, libraryPath, "sim_chip_size", api->chipSize);
    resolve(library, libraryPath, "sim_chip_read", api->chipRead);
    resolve(library, libraryPath, "sim_chip_write", api->chipWrite);
    resolve(library, libraryPath, "sim_fault", api->fault);
    resolve(library, libraryPath, "sim_query", api->query);
    resolve(library, libraryPath, "sim_trace", api->trace);
    resolve(library, libraryPath, "sim_trace_clear", api->traceClear);
    resolve(library, libraryPath, "sim_write_accounting", api->writeAccounting);
    api_ = api.get();
    (*apis)[libraryPath] = std::move(api);
}

std::string SimControl::velkinPath(const std::string& directory) { return directory + "/libvelkin.so"; }
std::string SimControl::tamselPath(const std::string& directory) { return directory + "/libtamsel.so"; }

namespace {
// Only negative statuses fail; zero and positive counts pass through untouched.
void check(int status, const char* (*lastError)()) {
    if (status < 0) throw SimControlError(lastError());
}
}  // namespace

void SimControl::loadBench(const std::string& benchText) { check(api_->loadBench(benchText.c_str()), api_->lastError); }

void SimControl::loadDefaultBench() { check(api_->loadBench(nullptr), api_->lastError); }

void SimControl::setTimeScale(double scale) { api_->setTimeScale(scale); }

double SimControl::timeScale() const { return api_->timeScale(); }

std::vector<std::uint32_t> SimControl::adapters() const {
    // Two calls: the first, with no buffer, gives the count, and the second fills up to that many
    // ids. If an adapter disappears between them, say 3 then 2, the vector is cut to 2; it never
    // grows past the first count.
    std::vector<std::uint32_t> ids(std::size_t(api_->adapterIds(nullptr, 0)));
    int n = api_->adapterIds(ids.data(), int(ids.size()));
    ids.resize(std::size_t(n) < ids.size() ? std::size_t(n) : ids.size());
    return ids;
}

std::uint32_t SimControl::chipSize(std::uint32_t uniqueId, int slot) const {
    long long size = api_->chipSize(uniqueId, slot);
    // A long long lets a negative value signal failure; a valid size is narrowed to 32 bits.
    if (size < 0) throw SimControlError(api_->lastError());
    return std::uint32_t(size);
}

std::vector<std::uint8_t> SimControl::readChip(std::uint32_t uniqueId, int slot, std::uint32_t address,
                                               std::uint32_t length) const {
    std::vector<std::uint8_t> bytes(length);
    check(api_->chipRead(uniqueId, slot, address, length, bytes.data()), api_->lastError);
    return bytes;
}

void SimControl::writeChip(std::uint32_t uniqueId, int slot, std::uint32_t address,
                           const std::vector<std::uint8_t>& bytes) {
    check(api_->chipWrite(uniqueId, slot, address, std::uint32_t(bytes.size()), bytes.data()), api_->lastError);
}

void SimControl::fillChip(std::uint32_t uniqueId, int slot, std::uint8_t value) {
    // Builds a buffer the size of the whole chip, e.g. 65536 bytes for a 64 KiB chip, and writes
    // it from address 0 in one call.
    writeChip(uniqueId, slot, 0, std::vector<std::uint8_t>(chipSize(uniqueId, slot), value));
}

void SimControl::fault(std::uint32_t uniqueId, int slot, const std::string& fault) {
    check(api_->fault(uniqueId, slot, fault.c_str()), api_->lastError);
}

long long SimControl::query(std::uint32_t uniqueId, const std::string& what) const {
    long long value = 0;
    check(api_->query(uniqueId, what.c_str(), &value), api_->lastError);
    return value;
}

std::vector<std::string> SimControl::callTrace(std::uint32_t uniqueId) const {
    // Channel 0 is the call trace. The first call gives the text length, and the buffer gets one
    // extra byte for the terminator. For example, 20 characters need 21 bytes, and the string is
    // then trimmed back to 20.
    int size = api_->trace(uniqueId, 0, nullptr, 0);
    if (size < 0) throw SimControlError(api_->lastError());
    std::string text(std::size_t(size) + 1, '\0');
    api_->trace(uniqueId, 0, text.data(), size + 1);
    text.resize(std::size_t(size));
    return lines(text);
}

std::vector<std::string> SimControl::busTrace(std::uint32_t uniqueId) const {
    // Same size-then-fill sequence as callTrace, on channel 1, the bus trace.
    int size = api_->trace(uniqueId, 1, nullptr, 0);
    if (size < 0) throw SimControlError(api_->lastError());
    std::string text(std::size_t(size) + 1, '\0');
    api_->trace(uniqueId, 1, text.data(), size + 1);
    text.resize(std::size_t(size));
    return lines(text);
}

void SimControl::clearTrace(std::uint32_t uniqueId) { check(api_->traceClear(uniqueId), api_->lastError); }

void SimControl::writeAccounting(const std::string& path) {
    // An empty path becomes null, which leaves the choice of file to the library.
    check(api_->writeAccounting(path.empty() ? nullptr : path.c_str()), api_->lastError);
}

}  // namespace kestrane::sim
