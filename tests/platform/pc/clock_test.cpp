// The host's time of day, read through the clock as the status line reads
// it: the local time of the very moment, second by second.
#include "platform/host/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// The host's local time of day at a moment, straight from the C library.
TimeOfDay library_time(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, 0};
}

bool same_second(const TimeOfDay& a, const TimeOfDay& b)
{
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

// Readings over more than a second, so that the turn of a second (and of a
// minute now and then) falls among them.
TEST(Clock, TimeOfDayIsTheLocalTimeOfTheMoment)
{
    for (int reading = 0; reading < 60; ++reading) {
        std::time_t before = std::time(nullptr);
        TimeOfDay now = time_of_day();
        std::time_t after = std::time(nullptr);
        EXPECT_TRUE(same_second(now, library_time(before)) || same_second(now, library_time(after)) ||
                    same_second(now, library_time(after + 1)))  // time(2) may lag a tick
            << now.hour << ":" << now.minute << ":" << now.second;
        EXPECT_GE(now.hundredths, 0);
        EXPECT_LT(now.hundredths, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace
