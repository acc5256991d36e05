#pragma once

// The bench of one library: its family's adapters, the handles this process
// holds, loading from the environment or a control text, and what happens at
// process end (chip images written back, accounting appended).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bench/Adapter.h"
#include "sim/bench/BenchConfig.h"

namespace kestrane::sim {

// Defined by each library: the family it models and its status codes.
Family libraryFamily();

class Bench {
public:
    // The library's bench, loaded from KESTRANE_SIM_BENCH (or the default
    // bench) on first use. Never destroyed: calls still running on other
    // threads at process end keep working.
    static Bench& instance();

    // Replaces the whole bench; images of the old one are written back first.
    void load(const BenchConfig& config);

    std::vector<std::shared_ptr<Adapter>> adapters();  // in port order
    std::shared_ptr<Adapter> byPort(int port);
    std::shared_ptr<Adapter> bySerial(std::uint32_t serial);

    int addHandle(const std::shared_ptr<Adapter>& adapter);
    struct Handle {
        std::shared_ptr<Adapter> adapter;
        int generation = 0;
    };
    bool findHandle(int handle, Handle* out);
    void dropHandle(int handle);

    // Writes every chip image and appends the accounting line (process end).
    void finish();
    std::string accountingLine();
    bool writeAccounting(const std::string& path);

private:
    Bench() = default;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Adapter>> adapters_;
    std::map<int, Handle> handles_;
    int nextHandle_ = 1;
};

// The adapter the calling thread used last (sleeps are accounted to it).
std::shared_ptr<Adapter> lastAdapterOfThread();
void setLastAdapterOfThread(const std::shared_ptr<Adapter>& adapter);

// One export call on an open handle: finds the handle, locks its adapter for
// the call, counts and traces the call and applies unplug faults.
class HandleCall {
public:
    HandleCall(int handle, const std::string& traceLine, int invalidHandleStatus, int lostStatus);
    explicit operator bool() const { return status_ == 0; }
    int status() const { return status_; }
    Adapter& adapter() { return *adapter_; }
    const std::shared_ptr<Adapter>& shared() const { return adapter_; }

private:
    std::shared_ptr<Adapter> adapter_;
    std::unique_lock<std::mutex> lock_;
    int status_ = 0;
};

}  // namespace kestrane::sim
