// The fake host: clock hooks that read a counter, and a wait hook that moves
// the counter by the time the program would have waited.
#include "tests/support/fake_host.h"

#include <utility>

#include "platform/console/console.h"
#include "platform/host/host_wait.h"

// Puts the fake clock and wait in place; programs run under it stay headless
// even when the test has a terminal.
FakeHost::FakeHost(TimeOfDay start, DosDate date) : start_(start), date_(date)
{
    set_default_presenter(PresenterKind::HEADLESS);
    set_clock_hooks({
        [this] {
            std::uint64_t seconds = elapsed_ / 1000 + start_.hour * 3600u + start_.minute * 60u +
                                    start_.second;
            seconds %= 24 * 3600;
            return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                             static_cast<int>(seconds % 60), static_cast<int>(elapsed_ % 1000 / 10)};
        },
        [this] { return date_; },
        [this] { return elapsed_; },
    });
    set_host_wait_hook([this](unsigned max_ms) {
        ++waits_;
        advance(max_ms == 0 ? 1 : max_ms);
        host_flush_and_take_input(0);
        if (action_)
            action_(max_ms);
    });
}

// Puts the host's clock and wait back.
FakeHost::~FakeHost()
{
    set_host_wait_hook({});
    set_clock_hooks({});
    set_default_presenter(std::nullopt);
}

// Moves the clock forward.
void FakeHost::advance(unsigned ms)
{
    elapsed_ += ms;
}

// Milliseconds since the start.
std::uint64_t FakeHost::elapsed_ms() const
{
    return elapsed_;
}

// Number of waits so far.
unsigned FakeHost::waits() const
{
    return waits_;
}

// Runs at every wait.
void FakeHost::on_wait(std::function<void(unsigned max_ms)> action)
{
    action_ = std::move(action);
}
