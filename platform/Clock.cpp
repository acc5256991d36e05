/*
 * Breaks a system-clock time point into local calendar fields plus microseconds, converting only
 * the whole seconds with localtime_r, and sleeps for a number of milliseconds.
 */
#include "platform/Clock.h"

#include <ctime>
#include <thread>

namespace orvanta::kestrane::gui::platform {

LocalTime localTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(when.time_since_epoch());
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    // Before the epoch the remainder is negative, so one second is borrowed to keep microsecond in
    // 0 to 999999: -1.25 s truncates to -1 s and -250000 us, then becomes -2 s and 750000 us.
    auto micro = sinceEpoch - duration_cast<microseconds>(seconds);
    if (micro.count() < 0) {
        micro += std::chrono::seconds(1);
        seconds -= std::chrono::seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    LocalTime result;
    // When the conversion fails, the struct's defaults come back, which is midnight on 1970-01-01.
    if (::localtime_r(&t, &parts) == nullptr) return result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    result.microsecond = static_cast<int>(micro.count());
    return result;
}

LocalTime localTimeNow() { return localTime(std::chrono::system_clock::now()); }

void sleepMilliseconds(long milliseconds) {
    // Zero or a negative count returns at once without sleeping.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace orvanta::kestrane::gui::platform
