// The clock: the host's local time and a steady millisecond counter, unless a
// test has put its own in place. A delay waits through host_wait, so output is
// flushed and input is taken in while the program pauses.
#include "platform/host/clock.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "platform/host/host_wait.h"

namespace {

ClockHooks hooks;

// The host's local time now.
std::tm local_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

// The time of day, 24-hour clock.
TimeOfDay time_of_day()
{
    if (hooks.time_of_day)
        return hooks.time_of_day();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int hundredths = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000 / 10);
    std::tm local = local_now();
    return {local.tm_hour, local.tm_min, local.tm_sec, hundredths};
}

// Today's date.
DosDate dos_date()
{
    if (hooks.date)
        return hooks.date();
    std::tm local = local_now();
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

// Waits at least ms milliseconds; input arriving meanwhile is taken in but
// does not end the delay.
void delay_ms(unsigned ms)
{
    std::uint64_t deadline = monotonic_ms() + ms;
    host_flush();
    for (std::uint64_t now = monotonic_ms(); now < deadline; now = monotonic_ms())
        host_wait(static_cast<unsigned>(deadline - now));
}

// Puts a test's clock in place of the host's.
void set_clock_hooks(ClockHooks replacement)
{
    hooks = std::move(replacement);
}
