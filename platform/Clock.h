#pragma once

#include <chrono>

namespace orvanta::kestrane::gui::platform {

// A local wall-clock time broken down, with microseconds.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

LocalTime localTime(std::chrono::system_clock::time_point when);
LocalTime localTimeNow();

void sleepMilliseconds(long milliseconds);

}  // namespace orvanta::kestrane::gui::platform
