// The hang-up watch. Deliberate choices:
// - The handler only sets a flag and writes one byte to a pipe (both
//   async-signal-safe); everything else happens on the main line at the next
//   host wait, whose poll the pipe wakes at once, so a signal that comes just
//   before the wait blocks is never slept through.
// - SA_RESTART: a file write that a signal interrupts is carried on by the
//   kernel, so a wall line is never cut by a hang-up.
// - The run is ended by the wait only when no host line is open: with a line
//   the door must see the carrier drop and end through its own path.
// - When the run is over the signals are caught by a handler that does
//   nothing, not given back: a BBS hangs up just as the door exits, and the
//   default action would turn exit code 0 into "killed by signal 1". A
//   handler, unlike SIG_IGN, is not inherited by a program executed later.
#include "platform/host/hang_up_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/host/host_line.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"

namespace {

constexpr std::array<int, 2> HANG_UP_SIGNALS = {SIGHUP, SIGTERM};
constexpr int NO_ID = -1;
constexpr int HANG_UP_EXIT_CODE = 0;

struct HangUpWatch {
    bool running = false;  // noting, the wake-up pipe in the host wait
    bool caught = false;   // a handler of ours installed, `saved` the signals' own
    bool may_end_run = false;
    std::array<int, 2> wake_pipe = {-1, -1};  // read end, write end
    std::array<struct sigaction, HANG_UP_SIGNALS.size()> saved{};
    int input_id = NO_ID;
};

HangUpWatch watch;
volatile std::sig_atomic_t wake_write_end = -1;

// The signal handler: notes the hang-up and wakes the wait.
extern "C" void note_hang_up(int)
{
    int saved_errno = errno;
    hang_up_signal_noted = 1;
    char wake = 1;
    // A full pipe is readable already, so a failed write changes nothing.
    [[maybe_unused]] ssize_t written = write(wake_write_end, &wake, 1);
    errno = saved_errno;
}

// The handler once the run is over: the signal changes nothing.
extern "C" void ignore_hang_up(int)
{
}

// Installs the handler for both signals, keeping their own dispositions the
// first time.
void catch_signals(void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < HANG_UP_SIGNALS.size(); ++i)
        sigaction(HANG_UP_SIGNALS[i], &action, watch.caught ? nullptr : &watch.saved[i]);
    watch.caught = true;
}

// Takes the wake-up pipe out of the wait and closes it; nothing noted.
void close_wake_up()
{
    if (!watch.running)
        return;
    host_wait_remove_input(watch.input_id);
    wake_write_end = -1;
    close(watch.wake_pipe[0]);
    close(watch.wake_pipe[1]);
    watch.wake_pipe = {-1, -1};
    watch.input_id = NO_ID;
    watch.running = false;
    watch.may_end_run = false;
    hang_up_signal_noted = 0;
}

// Empties the pipe; ends the run when nothing else will.
void take_wake_up()
{
    std::array<char, 64> bytes{};
    while (read(watch.wake_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
    if (hang_up_signal_noted && watch.may_end_run && !host_lines_open()) {
        watch.may_end_run = false;
        exit_program(HANG_UP_EXIT_CODE);
    }
}

}  // namespace

volatile std::sig_atomic_t hang_up_signal_noted = 0;

// Installs the handlers and the wake-up pipe.
void hang_up_watch_start()
{
    if (watch.caught)
        hang_up_watch_stop();
    hang_up_signal_noted = 0;
    if (pipe2(watch.wake_pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    wake_write_end = watch.wake_pipe[1];
    watch.running = true;
    watch.may_end_run = true;
    watch.input_id = host_wait_add_input(watch.wake_pipe[0], take_wake_up);
    catch_signals(note_hang_up);
}

// From now on a hang-up does not end the run by itself.
void hang_up_watch_run_ending()
{
    watch.may_end_run = false;
}

// Ignores the signals from now on and closes the wake-up pipe.
void hang_up_watch_run_over()
{
    if (!watch.running)
        return;
    catch_signals(ignore_hang_up);
    close_wake_up();
}

// Puts the signals and the wait back as they were.
void hang_up_watch_stop()
{
    if (!watch.caught)
        return;
    for (std::size_t i = 0; i < HANG_UP_SIGNALS.size(); ++i)
        sigaction(HANG_UP_SIGNALS[i], &watch.saved[i], nullptr);
    close_wake_up();
    watch = HangUpWatch{};
    hang_up_signal_noted = 0;
}

// The pipe's read end, readable after a hang-up.
int hang_up_wake_descriptor()
{
    return watch.wake_pipe[0];
}
