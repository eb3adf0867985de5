// Waiting on the host: one poll(2) over every registered input, after every
// flusher has handed over what was gathered. Deliberately the only blocking
// call of the programs besides a full host line, so that a waiting door costs
// the machine nothing and wakes at once when a key or a line byte comes.
#include "platform/host/host_wait.h"

#include <poll.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct HostInput {
    int id;
    int fd;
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

// The input of that id has not been removed.
bool still_registered(int id)
{
    return std::any_of(inputs.begin(), inputs.end(),
                       [id](const HostInput& input) { return input.id == id; });
}

// Blocks in poll(2) and runs the reader of every input that has data.
void poll_inputs(unsigned max_ms)
{
    std::vector<pollfd> watched;
    watched.reserve(inputs.size());
    for (const HostInput& input : inputs)
        watched.push_back({input.fd, POLLIN, 0});
    int ready = poll(watched.data(), watched.size(), static_cast<int>(max_ms));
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
    inputs.push_back({next_id, fd, std::move(on_readable)});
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
    poll_inputs(max_ms);
}

// Flushes, then waits for input or max_ms milliseconds.
void host_wait(unsigned max_ms)
{
    if (wait_hook)
        wait_hook(max_ms);
    else
        host_flush_and_take_input(max_ms);
}

// Puts a test's wait in place of the host's.
void set_host_wait_hook(std::function<void(unsigned max_ms)> hook)
{
    wait_hook = std::move(hook);
}
