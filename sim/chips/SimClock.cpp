#include "sim/chips/Chip.h"

namespace kestrane::sim {

namespace {
std::atomic<double> timeScale{1.0};
}  // namespace

std::chrono::nanoseconds SimClock::now() const
{
    return std::chrono::nanoseconds(ns_.load());
}

void SimClock::advance(std::chrono::nanoseconds by)
{
    if (by.count() > 0)
        ns_.fetch_add(by.count());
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
