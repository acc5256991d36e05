/*
 * Checks that localTime splits a system_clock time point into calendar fields and keeps the
 * sub-second part as microseconds; TZ is forced to UTC first so the expected fields hold on any
 * machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"

using namespace orvanta::kestrane::gui::platform;

TEST(Clock, BreaksDownLocalTimeWithMicroseconds) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    using namespace std::chrono;
    // 2026-12-15 03:04:05.678901 UTC
    const system_clock::time_point when = system_clock::time_point(seconds(1797303845)) + microseconds(678901);
    const LocalTime t = localTime(when);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 3);
    EXPECT_EQ(t.minute, 4);
    EXPECT_EQ(t.second, 5);
    EXPECT_EQ(t.microsecond, 678901);
}
