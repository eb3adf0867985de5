// SIGHUP and SIGTERM: how a BBS on Linux tells a program that its caller has
// gone (SIGHUP, then SIGTERM a few seconds later, then SIGKILL).
//
// While the watch runs, the signals are only noted: the handler sets a flag
// and wakes the host wait. The host lines then lose carrier at the next wait,
// so the door ends through its carrier-loss path and its exit handlers; with
// no host line open (a local run, the setup program) the next wait ends the
// run itself with exit code 0. Once the run is ending, a hang-up is only
// noted, so it can neither cut the exit handlers short nor change the exit
// code.
#pragma once

#include <csignal>

// Notes SIGHUP and SIGTERM from now on; nothing noted yet.
void hang_up_watch_start();
// The run is ending: a hang-up from now on only drops the lines' carrier.
void hang_up_watch_run_ending();
// The run is over: nothing is watched or noted any more, and the signals are
// ignored until the process ends or a new watch starts, so a hang-up in the
// process's last moments never kills it.
void hang_up_watch_run_over();
// The signals' own dispositions back; nothing noted.
void hang_up_watch_stop();

// Set by the signal handler; read through hang_up_noted.
extern volatile std::sig_atomic_t hang_up_signal_noted;

// A hang-up has been noted; one load, as the host lines read it for every
// status read.
inline bool hang_up_noted()
{
    return hang_up_signal_noted != 0;
}
// Readable once a hang-up is noted, for waits of their own; -1 while the
// watch does not run.
int hang_up_wake_descriptor();
