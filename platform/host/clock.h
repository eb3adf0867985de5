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

// Waits ms milliseconds, through host_wait (output is flushed and input
// taken in meanwhile, but the delay does not end early). A delay that starts
// within ms of the moment the last one was due to end ends ms after that
// moment, so a loop of delays keeps its pace however late each wake-up is.
void delay_ms(unsigned ms);

// The program shows the clock's seconds (the status line, which also
// enforces the time limit): the time slices it gives up end, at the latest,
// when the second next changes, and after that the next few do not go to
// the host at all, so that the program shows the new second at once; it
// calls this again when it has.
void wake_at_next_second();
// The program no longer waits for the second it shows (the run is ending):
// the time slices it gives up wait as if it had named none.
void forget_next_second();
// Gives up the time slice (the DOS idle call, the multiplex release): waits
// on the host until input comes, until the second asked for by
// wake_at_next_second, or, when none was asked for (or it has long passed
// and not been shown), max_ms. In a loop paced
// by its own delays (a delay since the last release) it only takes in what
// the host has and does not wait: the delays give the time back already,
// and the loop keeps its pace.
void time_slice_wait(unsigned max_ms);

// Test seam: a replacement clock; empty functions restore the host's.
struct ClockHooks {
    std::function<TimeOfDay()> time_of_day;
    std::function<DosDate()> date;
    std::function<std::uint64_t()> monotonic_ms;
};
void set_clock_hooks(ClockHooks hooks);
