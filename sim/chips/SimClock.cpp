#include <algorithm>
#include <atomic>

#include "sim/chips/Chip.h"

namespace kestrane::sim {

namespace {
std::atomic<double> timeScale{1.0};
}  // namespace

SimClock::SimClock() : lastLook_(std::chrono::steady_clock::now()) {}

void SimClock::followHost() const
{
    const auto now = std::chrono::steady_clock::now();
    const double scale = timeScale.load();
    if (scale > 0.0)
        hostNs_ += static_cast<std::int64_t>(static_cast<double>((now - lastLook_).count()) / scale);
    lastLook_ = now;
    ns_ = std::max(ns_, hostNs_);
}

std::chrono::nanoseconds SimClock::now() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    followHost();
    return std::chrono::nanoseconds(ns_);
}

void SimClock::advance(std::chrono::nanoseconds by)
{
    std::lock_guard<std::mutex> lock(mutex_);
    followHost();
    if (by.count() > 0)
        ns_ += by.count();
}

const std::shared_ptr<SimClock>& SimClock::standalone()
{
    static const std::shared_ptr<SimClock> clock = std::make_shared<SimClock>();
    return clock;
}

void SimClock::setScale(double scale)
{
    // A negative scale would ask for time running backwards: treat it as 0.
    timeScale.store(scale > 0.0 ? scale : 0.0);
}

double SimClock::scale()
{
    return timeScale.load();
}

std::chrono::nanoseconds SimClock::scaled(std::chrono::nanoseconds modelled)
{
    const double ns = static_cast<double>(modelled.count()) * timeScale.load();
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

}  // namespace kestrane::sim
