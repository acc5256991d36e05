#include "sim/bench/Bench.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kestrane::sim {

namespace {

thread_local std::weak_ptr<Adapter> t_lastAdapter;
std::atomic<bool> g_benchMade{false};

BenchConfig initialConfig() {
    const char* path = std::getenv("KESTRANE_SIM_BENCH");
    if (!path || !*path) return parseBench(defaultBenchText());
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "simulated bench: cannot read the bench file %s: no adapters\n", path);
        return BenchConfig();
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parseBench(text.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simulated bench: %s: %s: no adapters\n", path, e.what());
        return BenchConfig();
    }
}

// Writes the images and the accounting when the library is unloaded or the
// process ends.
struct Finisher {
    ~Finisher() {
        if (g_benchMade) Bench::instance().finish();
    }
} finisher;

}  // namespace

std::shared_ptr<Adapter> lastAdapterOfThread() { return t_lastAdapter.lock(); }
void setLastAdapterOfThread(const std::shared_ptr<Adapter>& adapter) { t_lastAdapter = adapter; }

Bench& Bench::instance() {
    static Bench* bench = [] {
        auto* b = new Bench();
        try {
            b->load(initialConfig());
        } catch (const std::exception& e) {
            // Only a bench file names chip images, so only one can fail here.
            const char* path = std::getenv("KESTRANE_SIM_BENCH");
            std::fprintf(stderr, "simulated bench: %s: %s: no adapters\n", path ? path : "default bench", e.what());
        }
        g_benchMade = true;
        return b;
    }();
    return *bench;
}

void Bench::load(const BenchConfig& config) {
    // The old bench's images go back to their files first: the new bench may
    // name the same files.
    for (auto& adapter : adapters()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        adapter->writeImages();
    }
    std::vector<std::shared_ptr<Adapter>> fresh;
    for (const auto& adapterConfig : config.adapters) {
        if (adapterConfig.family != libraryFamily()) continue;
        auto adapter = std::make_shared<Adapter>(adapterConfig);
        adapter->loadImages();  // throws BenchError: the old bench stays
        fresh.push_back(adapter);
    }
    if (config.scaleSet) SimClock::setScale(config.scale);
    std::sort(fresh.begin(), fresh.end(),
              [](const auto& a, const auto& b) { return a->config().port < b->config().port; });
    std::vector<std::shared_ptr<Adapter>> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(adapters_);
        adapters_ = fresh;
        handles_.clear();
    }
    for (auto& adapter : old) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        adapter->openHandle = 0;
    }
}

std::vector<std::shared_ptr<Adapter>> Bench::adapters() {
    std::lock_guard<std::mutex> lock(mutex_);
    return adapters_;
}

std::shared_ptr<Adapter> Bench::byPort(int port) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& a : adapters_)
        if (a->config().port == port) return a;
    return nullptr;
}

std::shared_ptr<Adapter> Bench::bySerial(std::uint32_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& a : adapters_)
        if (a->config().serial == serial) return a;
    return nullptr;
}

int Bench::addHandle(const std::shared_ptr<Adapter>& adapter) {
    std::lock_guard<std::mutex> lock(mutex_);
    int handle = nextHandle_++;
    if (nextHandle_ <= 0) nextHandle_ = 1;
    handles_[handle] = Handle{adapter, adapter->generation()};
    return handle;
}

bool Bench::findHandle(int handle, Handle* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    *out = it->second;
    return true;
}

void Bench::dropHandle(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    handles_.erase(handle);
}

std::string Bench::accountingLine() {
    std::ostringstream out;
    out << "{\"library\":\"" << familyName(libraryFamily()) << "\",\"pid\":" << ::getpid()
        << ",\"scale\":" << SimClock::scale() << ",\"adapters\":[";
    bool first = true;
    for (auto& adapter : adapters()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        const Accounting& a = adapter->accounting();
        if (!first) out << ',';
        first = false;
        out << "{\"serial\":" << adapter->config().serial << ",\"port\":" << adapter->config().port
            << ",\"calls\":" << a.calls << ",\"busBytes\":" << a.busBytes << ",\"busTimeNs\":" << a.busTimeNs()
            << ",\"latencyNs\":" << a.latencyNs << ",\"transferNs\":" << a.transferNs << ",\"delayNs\":" << a.delayNs
            << '}';
    }
    out << "]}";
    return out.str();
}

bool Bench::writeAccounting(const std::string& path) {
    std::string line = accountingLine() + "\n";
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    return std::fclose(f) == 0 && ok;
}

void Bench::finish() {
    for (auto& adapter : adapters()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        adapter->writeImages();
    }
    const char* path = std::getenv("KESTRANE_SIM_ACCOUNTING");
    if (path && *path && !writeAccounting(path))
        std::fprintf(stderr, "simulated bench: cannot append the accounting to %s\n", path);
}

HandleCall::HandleCall(int handle, const std::string& traceLine, int invalidHandleStatus, int lostStatus) {
    Bench::Handle entry;
    if (handle <= 0 || !Bench::instance().findHandle(handle, &entry)) {
        status_ = invalidHandleStatus;
        return;
    }
    adapter_ = entry.adapter;
    lock_ = std::unique_lock<std::mutex>(adapter_->mutex());
    setLastAdapterOfThread(adapter_);
    bool alive = adapter_->beginCall(traceLine);
    if (!alive || entry.generation != adapter_->generation())
        status_ = lostStatus;
    else if (adapter_->openHandle != handle)
        status_ = invalidHandleStatus;
}

}  // namespace kestrane::sim
