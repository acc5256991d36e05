#include "sim/chips/Chip.h"

#include <atomic>

namespace kestrane::sim {

namespace {
std::atomic<double> timeScale{1.0};
std::atomic<std::int64_t> advancedNs{0};
}  // namespace

void SimClock::setScale(double scale)
{
    // A negative scale would turn busy times into the past: treat it as 0.
    timeScale.store(scale > 0.0 ? scale : 0.0);
}

double SimClock::scale()
{
    return timeScale.load();
}

std::chrono::steady_clock::time_point SimClock::now()
{
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(advancedNs.load());
}

std::chrono::nanoseconds SimClock::scaled(std::chrono::nanoseconds typical)
{
    const double ns = static_cast<double>(typical.count()) * timeScale.load();
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

void SimClock::advance(std::chrono::nanoseconds by)
{
    if (by.count() > 0)
        advancedNs.fetch_add(by.count());
}

}  // namespace kestrane::sim
