/*
 * Holds the process-wide bench of simulated adapters. It is built once from the bench file named
 * by KESTRANE_SIM_BENCH, or from the default bench text. It can be replaced whole by load, and it
 * writes chip images and an accounting line when the process ends. Adapters live in a port-ordered
 * vector and open handles in a map, both guarded by the bench mutex, while each adapter has its
 * own mutex; the methods here release the bench mutex before locking an adapter. HandleCall joins
 * the two: it looks a handle up under the bench mutex, then holds the adapter's lock for the whole
 * export call.
 */
#include "sim/bench/Bench.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kestrane::sim {

namespace {

// Weak, so a thread's record never keeps an adapter of a replaced bench alive.
thread_local std::weak_ptr<Adapter> t_lastAdapter;
// Set once instance has built the bench, so the Finisher can skip process end without creating a
// bench only to finish it.
std::atomic<bool> g_benchMade{false};

// A bench file is a few lines of text (the default bench is some 300 bytes);
// a file longer than this is no bench file.
constexpr long long kMaxBenchFileBytes = 1 << 20;

// The bench file's text, or an empty text with why not: opened without
// blocking and judged by the open file itself, as chip images are, so that a
// FIFO, a device or a directory is refused before anything is read from it.
std::string readBenchFile(const char* path, std::string* fault) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer, and O_CLOEXEC keeps
    // the descriptor out of child processes.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *fault = std::string("cannot be read: ") + std::strerror(errno);
        return {};
    }
    struct stat info {};
    std::string text;
    // fstat on the descriptor judges the very file that was opened, not whatever the path names a
    // moment later.
    if (::fstat(fd, &info) != 0) {
        *fault = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        *fault = "is not a regular file";
    } else if ((long long)info.st_size > kMaxBenchFileBytes) {
        *fault = "holds " + std::to_string((long long)info.st_size) + " bytes, more than a bench file's " +
                 std::to_string(kMaxBenchFileBytes);
    } else {
        // Read to the size it had: a file that grows meanwhile cannot run past the bound.
        text.resize(std::size_t(info.st_size));
        std::size_t got = 0;
        // Loops because read may return fewer bytes than asked. An interruption by a signal
        // (EINTR) just tries again, and any other error ends the loop through the fault.
        while (got < text.size() && fault->empty()) {
            ssize_t n = ::read(fd, &text[got], text.size() - got);
            if (n < 0 && errno != EINTR) *fault = std::string("cannot be read: ") + std::strerror(errno);
            // End of file before the recorded size means the file shrank, so the text is cut below
            // to what was actually read.
            if (n == 0) break;
            if (n > 0) got += std::size_t(n);
        }
        text.resize(got);
    }
    ::close(fd);
    // Any fault yields an empty text, so callers test the fault, not the text.
    return fault->empty() ? text : std::string();
}

// An unset or empty variable gives the default bench. A file that cannot be read or parsed gives
// an empty bench with no adapters and a message on stderr, never an exception.
BenchConfig initialConfig() {
    const char* path = std::getenv("KESTRANE_SIM_BENCH");
    if (!path || !*path) return parseBench(defaultBenchText());
    std::string fault;
    const std::string text = readBenchFile(path, &fault);
    if (!fault.empty()) {
        std::fprintf(stderr, "simulated bench: the bench file %s %s: no adapters\n", path, fault.c_str());
        return BenchConfig();
    }
    try {
        return parseBench(text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simulated bench: %s: %s: no adapters\n", path, e.what());
        return BenchConfig();
    }
}

// Writes the images and the accounting when the library is unloaded or the
// process ends.
struct Finisher {
    // A static object's destructor, so it runs at unload or exit; the flag keeps finish from
    // constructing a bench that was never used.
    ~Finisher() {
        if (g_benchMade) Bench::instance().finish();
    }
} finisher;

}  // namespace

std::shared_ptr<Adapter> lastAdapterOfThread() { return t_lastAdapter.lock(); }
void setLastAdapterOfThread(const std::shared_ptr<Adapter>& adapter) { t_lastAdapter = adapter; }

Bench& Bench::instance() {
    // Built once, thread-safely, by a function-local static. The pointer is never deleted, so the
    // bench outlives static destruction and the Finisher can still reach it.
    static Bench* bench = [] {
        auto* b = new Bench();
        try {
            // load throws when an image file named by the bench cannot be loaded; the bench then
            // stays empty.
            b->load(initialConfig());
        } catch (const std::exception& e) {
            // Only a bench file names chip images, so only one can fail here.
            const char* path = std::getenv("KESTRANE_SIM_BENCH");
            std::fprintf(stderr, "simulated bench: %s: %s: no adapters\n", path ? path : "default bench", e.what());
        }
        // Set even after a failed load, so finish still runs for whatever the bench holds.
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
        // Adapters of the other family are skipped, since this bench holds only the library's own
        // family.
        if (adapterConfig.family != libraryFamily()) continue;
        auto adapter = std::make_shared<Adapter>(adapterConfig);
        adapter->loadImages();  // throws BenchError: the old bench stays
        fresh.push_back(adapter);
    }
    // The scale changes only when the text has a scale line, and only after every image has
    // loaded.
    if (config.scaleSet) SimClock::setScale(config.scale);
    // Sorted by port, so adapters() and the enumeration built on it report port order.
    std::sort(fresh.begin(), fresh.end(),
              [](const auto& a, const auto& b) { return a->config().port < b->config().port; });
    std::vector<std::shared_ptr<Adapter>> old;
    {
        // The swap under the mutex lets other threads see either the old bench or the new one
        // whole. Clearing the handles makes every handle of the old bench unknown, so HandleCall
        // answers it with the invalid-handle status.
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(adapters_);
        adapters_ = fresh;
        handles_.clear();
    }
    // Running calls may still hold old adapters; zeroing openHandle marks them closed, so such a
    // call finds its handle no longer matches.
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

// Handles stay positive: the counter goes back to 1 rather than sit at zero or below, which the
// lookups treat as invalid. The generation stored here is compared with the adapter's current one
// on later calls.
int Bench::addHandle(const std::shared_ptr<Adapter>& adapter) {
    std::lock_guard<std::mutex> lock(mutex_);
    int handle = nextHandle_++;
    if (nextHandle_ <= 0) nextHandle_ = 1;
    handles_[handle] = Handle{adapter, adapter->generation()};
    return handle;
}

// Copies the entry out, so the caller can use it after the bench mutex is released.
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

// Builds one JSON object on one line, with adapters in port order, e.g.
// {"library":"velkin","pid":42,"scale":1,"adapters":[{"serial":5,"port":0,...}]}. Each adapter is
// locked while its counters are read.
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

// Appends rather than truncates, so repeated runs add lines to one file. Returns false when the
// open, the full write or the close fails.
bool Bench::writeAccounting(const std::string& path) {
    std::string line = accountingLine() + "\n";
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    return std::fclose(f) == 0 && ok;
}

// Images are written first; the accounting line follows only when KESTRANE_SIM_ACCOUNTING names a
// file.
void Bench::finish() {
    for (auto& adapter : adapters()) {
        std::lock_guard<std::mutex> lock(adapter->mutex());
        adapter->writeImages();
    }
    const char* path = std::getenv("KESTRANE_SIM_ACCOUNTING");
    if (path && *path && !writeAccounting(path))
        std::fprintf(stderr, "simulated bench: cannot append the accounting to %s\n", path);
}

// status stays 0 only when four things hold: the handle is known, the adapter survives beginCall,
// its generation still matches, and the handle is still the adapter's open one. Lost takes
// precedence over invalid. The lock taken here lasts as long as the HandleCall, so the export's
// body runs with the adapter locked.
HandleCall::HandleCall(int handle, const std::string& traceLine, int invalidHandleStatus, int lostStatus) {
    Bench::Handle entry;
    if (handle <= 0 || !Bench::instance().findHandle(handle, &entry)) {
        status_ = invalidHandleStatus;
        return;
    }
    adapter_ = entry.adapter;
    lock_ = std::unique_lock<std::mutex>(adapter_->mutex());
    // Recorded before beginCall, so a following sleep is accounted to this adapter even when the
    // call fails.
    setLastAdapterOfThread(adapter_);
    bool alive = adapter_->beginCall(traceLine);
    if (!alive || entry.generation != adapter_->generation())
        status_ = lostStatus;
    else if (adapter_->openHandle != handle)
        status_ = invalidHandleStatus;
}

}  // namespace kestrane::sim
