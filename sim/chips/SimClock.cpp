/*
 * Keeps modelled time for each clock that never falls behind host time divided by one process-wide
 * scale, and advance can push it ahead; at scale 0 only advance moves it.
 */
#include <algorithm>

#include "sim/chips/Chip.h"

namespace kestrane::sim {

namespace {
std::atomic<double> timeScale{1.0};
}  // namespace

SimClock::SimClock() : made_(std::chrono::steady_clock::now()) {}

std::int64_t SimClock::followHost() const {
    std::int64_t ns = ns_.load();
    const double scale = timeScale.load();
    if (scale <= 0.0) return ns;
    const auto host = std::chrono::steady_clock::now() - made_;
    const auto paced = static_cast<std::int64_t>(static_cast<double>(host.count()) / scale);
    // Raises ns_ to the paced value only while it is still behind; a failed exchange reloads ns
    // and retries, so concurrent callers never lower it. E.g. at scale 2, 10 ms of host time gives
    // 5 ms.
    while (ns < paced && !ns_.compare_exchange_weak(ns, paced)) {}
    return std::max(ns, paced);
}

std::chrono::nanoseconds SimClock::now() const { return std::chrono::nanoseconds(followHost()); }

void SimClock::advance(std::chrono::nanoseconds by) {
    followHost();
    if (by.count() > 0) ns_.fetch_add(by.count());
}

const std::shared_ptr<SimClock>& SimClock::standalone() {
    static const std::shared_ptr<SimClock> clock = std::make_shared<SimClock>();
    return clock;
}

void SimClock::setScale(double scale) {
    // A negative scale would ask for time running backwards: treat it as 0.
    timeScale.store(scale > 0.0 ? scale : 0.0);
}

double SimClock::scale() { return timeScale.load(); }

std::chrono::nanoseconds SimClock::scaled(std::chrono::nanoseconds modelled) {
    // Converts modelled time to host time, e.g. 10 ms at scale 0.5 is 5 ms.
    const double ns = static_cast<double>(modelled.count()) * timeScale.load();
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

}  // namespace kestrane::sim
