// What every fuzz target shares: a headless console, a host without real
// time, the DOS files in memory (no disk), and a run of one piece
// of the door that may end the way a real run ends (an exit code or a
// run-time error), which is an answer, not a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Once per process: headless console, fake clock, files in memory.
void fuzz_start();

// Puts a file (a DOS name in the current directory) into memory for the
// next run.
void fuzz_write_file(const std::string& name, std::string_view data);

// Keys typed whenever the door waits with an empty keyboard (so that a wait
// for Enter or ESC always ends); after many refills the run is ended.
void fuzz_refill_keys(std::string keys);

// An action at every wait of the door, after the fake clock has moved (for
// instance: let the host lines flow).
void fuzz_on_wait(std::function<void()> action);

// Runs part of the door with fresh door and comm state; an end of the run is
// caught and dropped, and the files in memory are emptied after it.
void fuzz_run(const std::function<void()>& part);
