// Waiting on the host: one ppoll(2) over every registered input, after every
// flusher has handed over what was gathered. Deliberately the only blocking
// call of the programs besides a full host line, so that a waiting door costs
// the machine nothing and wakes at once when a key or a line byte comes.
#include "platform/host/host_wait.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

namespace {

struct HostInput {
    int id;
    int fd;
    short events;  // POLLIN for an input, POLLOUT for an output
    std::function<void()> on_readable;
};

struct HostFlusher {
    int id;
    std::function<void()> flush;
};

std::vector<HostInput> inputs;
std::vector<HostFlusher> flushers;
std::function<void(unsigned)> wait_hook;
int next_id = 1;

constexpr std::uint64_t MICROSECONDS_PER_MILLISECOND = 1000;
constexpr std::uint64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr long NANOSECONDS_PER_MICROSECOND = 1000;

// The input of that id has not been removed.
bool still_registered(int id)
{
    return std::any_of(inputs.begin(), inputs.end(),
                       [id](const HostInput& input) { return input.id == id; });
}

// Blocks in ppoll(2) for at most max_us microseconds and runs the reader of
// every input that has data.
void poll_inputs(std::uint64_t max_us)
{
    std::vector<pollfd> watched;
    watched.reserve(inputs.size());
    for (const HostInput& input : inputs)
        watched.push_back({input.fd, input.events, 0});
    timespec timeout{static_cast<time_t>(max_us / MICROSECONDS_PER_SECOND),
                     static_cast<long>(max_us % MICROSECONDS_PER_SECOND * NANOSECONDS_PER_MICROSECOND)};
    int ready = ppoll(watched.data(), watched.size(), &timeout, nullptr);
    if (ready <= 0)
        return;
    // A reader may remove inputs (and free what a later reader would use):
    // run the readers from a copy, each only while it is still registered.
    std::vector<HostInput> snapshot = inputs;
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (watched[i].revents != 0 && still_registered(snapshot[i].id))
            snapshot[i].on_readable();
}

}  // namespace

// Registers an input to watch while waiting.
int host_wait_add_input(int fd, std::function<void()> on_readable)
{
    inputs.push_back({next_id, fd, POLLIN, std::move(on_readable)});
    return next_id++;
}

// Registers an output to watch for room while waiting.
int host_wait_add_output(int fd, std::function<void()> on_writable)
{
    inputs.push_back({next_id, fd, POLLOUT, std::move(on_writable)});
    return next_id++;
}

// Stops watching an input.
void host_wait_remove_input(int id)
{
    std::erase_if(inputs, [id](const HostInput& input) { return input.id == id; });
}

// Registers output that must reach the host before any wait.
int host_wait_add_flusher(std::function<void()> flush)
{
    flushers.push_back({next_id, std::move(flush)});
    return next_id++;
}

// Drops a flusher.
void host_wait_remove_flusher(int id)
{
    std::erase_if(flushers, [id](const HostFlusher& flusher) { return flusher.id == id; });
}

// Hands every gathered output to the host.
void host_flush()
{
    std::vector<HostFlusher> snapshot = flushers;
    for (const HostFlusher& flusher : snapshot)
        flusher.flush();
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
    if (wait_hook)
        wait_hook(max_ms);
    else
        host_flush_and_take_input(max_ms);
}

// Flushes, then waits for input or max_us microseconds; a test's hook gets
// the time in whole milliseconds, rounded up.
void host_wait_us(std::uint64_t max_us)
{
    if (wait_hook) {
        wait_hook(static_cast<unsigned>((max_us + MICROSECONDS_PER_MILLISECOND - 1) /
                                        MICROSECONDS_PER_MILLISECOND));
        return;
    }
    host_flush();
    poll_inputs(max_us);
}

// Puts a test's wait in place of the host's.
void set_host_wait_hook(std::function<void(unsigned max_ms)> hook)
{
    wait_hook = std::move(hook);
}
