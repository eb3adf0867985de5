// Waiting on the host.
//
// Every wait of the programs ends up here: a millisecond delay, a time slice
// given up while a key is awaited, a sender that finds its host line full.
// Before it blocks, whatever has been gathered for the host (the screen for
// the presenter, bytes for the host lines) is handed over by the registered
// flushers; while it blocks, the registered inputs (the keyboard, the host
// lines) are watched and their readers run as soon as they have data.
//
// Tests replace the blocking part with a hook, so that a whole run goes on
// without real time passing.
#pragma once

#include <cstdint>
#include <functional>

// Watches fd while waiting; on_readable runs when it has data (or hung up).
// Answers an id for host_wait_remove_input.
int host_wait_add_input(int fd, std::function<void()> on_readable);
void host_wait_remove_input(int id);
// Watches fd for room to write while waiting; on_writable runs when it has
// some (or hung up). Removed with host_wait_remove_input.
int host_wait_add_output(int fd, std::function<void()> on_writable);

// Output gathered for the host; every flusher runs before any wait. With a
// busy period, it also runs from host_busy once that long has passed since
// it last ran, for output that must not wait for the program to wait.
int host_wait_add_flusher(std::function<void()> flush, unsigned busy_period_ms = 0);
void host_wait_remove_flusher(int id);

// Runs every flusher.
void host_flush();
// The program hands output to the host without waiting (a display that the
// other side takes as fast as it comes): runs the flushers whose busy period
// has passed. Costs a look at the clock.
void host_busy();

// Flushes, then blocks until one of the inputs has data (its reader has run)
// or max_ms milliseconds have passed.
void host_wait(unsigned max_ms);
// The same to the microsecond, for delays that must not overrun.
void host_wait_us(std::uint64_t max_us);

// What host_wait does without a hook: flush, then take in what the inputs
// have, blocking at most max_ms. A test's hook calls it with 0 so that real
// lines keep flowing while its clock stands in for the host's.
void host_flush_and_take_input(unsigned max_ms);

// Test seam: the hook replaces the flush and the blocking of host_wait; an
// empty hook restores the host's own.
void set_host_wait_hook(std::function<void(unsigned max_ms)> hook);
