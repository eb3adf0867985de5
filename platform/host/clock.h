// The clock: time of day, date and millisecond delays, taken from the host
// unless a test has put its own clock in place.
#pragma once

#include <cstdint>
#include <functional>

struct TimeOfDay {
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int hundredths = 0;
};

struct DosDate {
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int year = 1980;   // four digits
};

TimeOfDay time_of_day();
DosDate dos_date();

// Milliseconds of a steady clock, for measuring waits.
std::uint64_t monotonic_ms();

// Waits at least ms milliseconds, through host_wait (output is flushed and
// input taken in meanwhile, but the delay does not end early).
void delay_ms(unsigned ms);

// Test seam: a replacement clock; empty functions restore the host's.
struct ClockHooks {
    std::function<TimeOfDay()> time_of_day;
    std::function<DosDate()> date;
    std::function<std::uint64_t()> monotonic_ms;
};
void set_clock_hooks(ClockHooks hooks);
