// The clock: the host's local time and a steady millisecond counter, unless a
// test has put its own in place. A delay waits through host_wait, so output is
// flushed and input is taken in while the program pauses.
//
// Deliberate choices:
// - A delay is timed to the microsecond, and one that follows the last at
//   once carries on its schedule (it ends ms after the last was due to end),
//   so the many short delays of a timed loop (the RIP wait's 667 passes of
//   2 ms) last their sum, not their sum plus every wake-up's lateness and
//   the work between them.
// - A given-up time slice waits for the program's next deadline, not for a
//   fixed slice: a door waiting at its menu wakes for input, for the next
//   second its status line shows and for nothing else. The status line is
//   redrawn only some hundreds of passes after that second has come: the
//   slices given up meanwhile do not go to the host at all (it has just
//   woken the program, and a key that comes meanwhile waits at most those
//   passes). Should the program not show the second within as many slices
//   as the key wait needs, the slices wait as if no deadline had been named.
// - The time of day asks the zone's rules once a minute, not at every
//   reading: the status line reads it at every wake and every key.
#include "platform/host/clock.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <algorithm>
#include <utility>

#include "platform/host/host_wait.h"

namespace {

ClockHooks hooks;

constexpr std::uint64_t MICROSECONDS_PER_MILLISECOND = 1000;
constexpr std::uint64_t MILLISECONDS_PER_SECOND = 1000;
constexpr int MILLISECONDS_PER_HUNDREDTH = 10;
constexpr std::time_t SECONDS_PER_MINUTE = 60;
// Wakes a little after the second has turned, never just before it.
constexpr std::uint64_t SECOND_TURNED_MARGIN_MS = 2;
// Releases after the deadline that leave the host alone: the key wait shows
// the second within ten of them, having just been woken by the host.
constexpr unsigned RELEASES_UNTIL_SHOWN = 10;

struct TimeSlice {
    std::optional<std::uint64_t> wake_at_ms;          // the next deadline, monotonic
    bool due = false;                                 // it has passed (no clock read needed)
    unsigned releases_while_due = 0;                  // since it passed
    bool paced = false;                               // a delay since the last release
    std::optional<std::uint64_t> last_delay_due_us;   // when the last delay was due to end
};

TimeSlice time_slice;

// The local time at the start of the minute last asked about.
struct LocalMinute {
    std::time_t start = -1;
    std::tm local{};
};

LocalMinute local_minute;

// Microseconds of the steady clock (the test clock's milliseconds when set).
std::uint64_t monotonic_us()
{
    if (hooks.monotonic_ms)
        return hooks.monotonic_ms() * MICROSECONDS_PER_MILLISECOND;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// Milliseconds until the time of day's second changes.
unsigned ms_to_next_second()
{
    if (hooks.time_of_day)
        return static_cast<unsigned>(MILLISECONDS_PER_SECOND - time_of_day().hundredths * MILLISECONDS_PER_HUNDREDTH);
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<unsigned>(MILLISECONDS_PER_SECOND - static_cast<std::uint64_t>(ms) % MILLISECONDS_PER_SECOND);
}

// The host's local time at a moment given in seconds; the zone's rules are
// looked up once a minute (a zone's offset changes only on a whole minute),
// not at every reading.
std::tm local_time_of(std::time_t seconds)
{
    std::time_t minute = seconds - seconds % SECONDS_PER_MINUTE;
    if (minute != local_minute.start) {
        localtime_r(&minute, &local_minute.local);
        local_minute.start = minute;
    }
    std::tm local = local_minute.local;
    if (local.tm_sec != 0)  // an offset of odd seconds (old local mean times)
        localtime_r(&seconds, &local);
    else
        local.tm_sec = static_cast<int>(seconds - minute);
    return local;
}

}  // namespace

// The time of day, 24-hour clock; seconds and hundredths from one reading
// of the precise clock (time(2) may lag the second's turn by a tick, and the
// status line wakes right after it).
TimeOfDay time_of_day()
{
    if (hooks.time_of_day)
        return hooks.time_of_day();
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    int hundredths = static_cast<int>(milliseconds % 1000 / 10);
    std::tm local = local_time_of(std::chrono::system_clock::to_time_t(now));
    return {local.tm_hour, local.tm_min, local.tm_sec, hundredths};
}

// Today's date.
DosDate dos_date()
{
    if (hooks.date)
        return hooks.date();
    std::tm local = local_time_of(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

// Milliseconds of a steady clock.
std::uint64_t monotonic_ms()
{
    if (hooks.monotonic_ms)
        return hooks.monotonic_ms();
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Waits ms milliseconds; input arriving meanwhile is taken in but does not
// end the delay. A delay that starts before ms have passed since the last
// one was due to end carries on that one's schedule.
void delay_ms(unsigned ms)
{
    std::uint64_t start = monotonic_us();
    std::uint64_t length = ms * MICROSECONDS_PER_MILLISECOND;
    bool carries_on = time_slice.last_delay_due_us && start < *time_slice.last_delay_due_us + length;
    std::uint64_t deadline = (carries_on ? *time_slice.last_delay_due_us : start) + length;
    host_flush();
    for (std::uint64_t now = monotonic_us(); now < deadline; now = monotonic_us())
        host_wait_us(deadline - now);
    time_slice.last_delay_due_us = deadline;
    time_slice.paced = true;
}

// The next time slice ends when the second turns.
void wake_at_next_second()
{
    time_slice.wake_at_ms = monotonic_ms() + ms_to_next_second() + SECOND_TURNED_MARGIN_MS;
    time_slice.due = false;
    time_slice.releases_while_due = 0;
}

// No deadline any more.
void forget_next_second()
{
    time_slice.wake_at_ms.reset();
}

// Waits for input, the next deadline or the pace of the loop.
void time_slice_wait(unsigned max_ms)
{
    bool paced = time_slice.paced;
    time_slice.paced = false;
    if (paced) {
        host_wait(0);
        return;
    }
    if (!time_slice.wake_at_ms) {
        host_wait(max_ms);
        return;
    }
    if (!time_slice.due) {
        std::uint64_t now = monotonic_ms();
        if (now < *time_slice.wake_at_ms) {
            host_wait(static_cast<unsigned>(*time_slice.wake_at_ms - now));
            return;
        }
        time_slice.due = true;
    }
    if (time_slice.releases_while_due++ >= RELEASES_UNTIL_SHOWN)
        host_wait(max_ms);
}

// Puts a test's clock in place of the host's.
void set_clock_hooks(ClockHooks replacement)
{
    hooks = std::move(replacement);
    time_slice = {};  // deadlines of the old clock mean nothing on the new one
}
