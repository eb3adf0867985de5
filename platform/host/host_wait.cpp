// Waiting on the host: one ppoll(2) over every registered input, after every
// flusher has handed over what was gathered. Deliberately the only blocking
// call of the programs besides a full host line, so that a waiting door costs
// the machine nothing and wakes at once when a key or a line byte comes.
//
// Deliberate choices:
// - The descriptors handed to ppoll are kept between waits and rebuilt only
//   when an input comes or goes, and nothing is copied or allocated for a
//   wait: a waiting door wakes often, and a key's echo follows a wait.
// - A reader or flusher may remove inputs and flushers (and free what the
//   others use): a removed one is only marked while readers or flushers run,
//   never runs again, and leaves the lists once none is running.
// - A flusher with a busy period also runs from host_busy, which the host
//   lines call for every block they write: the time its next run is due is
//   kept, so a busy program pays one look at the clock per block, and none
//   when no flusher has a period.
#include "platform/host/host_wait.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "platform/host/clock.h"

namespace {

struct HostInput {
    int id;
    int fd;
    short events;  // POLLIN for an input, POLLOUT for an output
    std::function<void()> on_readable;
    bool removed = false;
    bool ready = false;   // had data at the last ppoll, its reader not yet run
};

struct HostFlusher {
    int id;
    std::function<void()> flush;
    unsigned busy_period_ms = 0;  // 0: only before waits
    std::uint64_t last_run_ms = 0;
    bool removed = false;
};

constexpr std::uint64_t NEVER = UINT64_MAX;

struct HostWait {
    std::vector<std::unique_ptr<HostInput>> inputs;
    std::vector<std::unique_ptr<HostFlusher>> flushers;
    std::vector<pollfd> watched;          // the inputs' descriptors, in their order
    std::vector<HostInput*> watched_inputs;
    bool watched_stale = true;            // an input came or went since they were built
    int running = 0;                      // readers or flushers running (nested waits count)
    bool removals_pending = false;
    std::uint64_t next_busy_ms = NEVER;   // when host_busy next has a flusher to run
    std::function<void(unsigned)> hook;
    int next_id = 1;
};

HostWait host;

constexpr std::uint64_t MICROSECONDS_PER_MILLISECOND = 1000;
constexpr std::uint64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr long NANOSECONDS_PER_MICROSECOND = 1000;

// Drops the removed inputs and flushers, once nothing of theirs runs.
void erase_removed()
{
    if (host.running > 0 || !host.removals_pending)
        return;
    std::erase_if(host.inputs, [](const auto& input) { return input->removed; });
    std::erase_if(host.flushers, [](const auto& flusher) { return flusher->removed; });
    host.removals_pending = false;
    host.watched_stale = true;
}

// The descriptors to watch, rebuilt when the inputs have changed.
void build_watched()
{
    if (!host.watched_stale)
        return;
    host.watched.clear();
    host.watched_inputs.clear();
    for (const auto& input : host.inputs) {
        if (input->removed)
            continue;
        host.watched.push_back({input->fd, input->events, 0});
        host.watched_inputs.push_back(input.get());
    }
    host.watched_stale = false;
}

// Blocks in ppoll(2) for at most max_us microseconds and runs the reader of
// every input that has data, unless an earlier reader removed it.
void poll_inputs(std::uint64_t max_us)
{
    build_watched();
    timespec timeout{static_cast<time_t>(max_us / MICROSECONDS_PER_SECOND),
                     static_cast<long>(max_us % MICROSECONDS_PER_SECOND * NANOSECONDS_PER_MICROSECOND)};
    if (ppoll(host.watched.data(), host.watched.size(), &timeout, nullptr) <= 0)
        return;
    for (std::size_t i = 0; i < host.watched.size(); ++i)
        host.watched_inputs[i]->ready = host.watched[i].revents != 0;
    // By index: a reader may add inputs; none leaves the list meanwhile.
    ++host.running;
    std::size_t count = host.inputs.size();
    for (std::size_t i = 0; i < count; ++i) {
        HostInput& input = *host.inputs[i];
        if (input.ready && !input.removed) {
            input.ready = false;
            input.on_readable();
        }
    }
    --host.running;
    erase_removed();
}

// The next time a busy flusher is due, NEVER when there is none.
void schedule_busy()
{
    host.next_busy_ms = NEVER;
    for (const auto& flusher : host.flushers)
        if (!flusher->removed && flusher->busy_period_ms != 0)
            host.next_busy_ms = std::min(host.next_busy_ms, flusher->last_run_ms + flusher->busy_period_ms);
}

// Runs every flusher the predicate finds due, by index: a flusher added
// meanwhile runs from the next run on.
template <typename Due>
void run_flushers(Due due)
{
    ++host.running;
    std::uint64_t now = monotonic_ms();
    std::size_t count = host.flushers.size();
    for (std::size_t i = 0; i < count; ++i) {
        HostFlusher& flusher = *host.flushers[i];
        if (!flusher.removed && due(flusher, now)) {
            flusher.last_run_ms = now;
            flusher.flush();
        }
    }
    --host.running;
    erase_removed();
    schedule_busy();
}

// Registers a descriptor to watch for events.
int add_watched(int fd, short events, std::function<void()> on_ready)
{
    host.inputs.push_back(std::make_unique<HostInput>(HostInput{host.next_id, fd, events, std::move(on_ready)}));
    host.watched_stale = true;
    return host.next_id++;
}

}  // namespace

// Registers an input to watch while waiting.
int host_wait_add_input(int fd, std::function<void()> on_readable)
{
    return add_watched(fd, POLLIN, std::move(on_readable));
}

// Registers an output to watch for room while waiting.
int host_wait_add_output(int fd, std::function<void()> on_writable)
{
    return add_watched(fd, POLLOUT, std::move(on_writable));
}

// Stops watching an input.
void host_wait_remove_input(int id)
{
    for (const auto& input : host.inputs)
        if (input->id == id)
            input->removed = true;
    host.removals_pending = true;
    host.watched_stale = true;
    erase_removed();
}

// Registers output that must reach the host before any wait, and while
// busy every busy period.
int host_wait_add_flusher(std::function<void()> flush, unsigned busy_period_ms)
{
    host.flushers.push_back(std::make_unique<HostFlusher>(
        HostFlusher{host.next_id, std::move(flush), busy_period_ms, monotonic_ms()}));
    schedule_busy();
    return host.next_id++;
}

// Drops a flusher.
void host_wait_remove_flusher(int id)
{
    for (const auto& flusher : host.flushers)
        if (flusher->id == id)
            flusher->removed = true;
    host.removals_pending = true;
    erase_removed();
    schedule_busy();
}

// Hands every gathered output to the host; a flusher added meanwhile runs
// from the next flush on.
void host_flush()
{
    run_flushers([](const HostFlusher&, std::uint64_t) { return true; });
}

// Runs the flushers whose busy period has passed since they last ran; never
// from inside a flusher or reader.
void host_busy()
{
    if (host.next_busy_ms == NEVER || host.running > 0 || monotonic_ms() < host.next_busy_ms)
        return;
    run_flushers([](const HostFlusher& flusher, std::uint64_t now) {
        return flusher.busy_period_ms != 0 && now - flusher.last_run_ms >= flusher.busy_period_ms;
    });
}

// Flushes, then takes in what the inputs have within max_ms.
void host_flush_and_take_input(unsigned max_ms)
{
    host_flush();
    poll_inputs(max_ms * MICROSECONDS_PER_MILLISECOND);
}

// Flushes, then waits for input or max_ms milliseconds.
void host_wait(unsigned max_ms)
{
    if (host.hook)
        host.hook(max_ms);
    else
        host_flush_and_take_input(max_ms);
}

// Flushes, then waits for input or max_us microseconds; a test's hook gets
// the time in whole milliseconds, rounded up.
void host_wait_us(std::uint64_t max_us)
{
    if (host.hook) {
        host.hook(static_cast<unsigned>((max_us + MICROSECONDS_PER_MILLISECOND - 1) /
                                        MICROSECONDS_PER_MILLISECOND));
        return;
    }
    host_flush();
    poll_inputs(max_us);
}

// Puts a test's wait in place of the host's.
void set_host_wait_hook(std::function<void(unsigned max_ms)> hook)
{
    host.hook = std::move(hook);
}
