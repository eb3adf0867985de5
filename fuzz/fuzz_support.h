// What every fuzz target shares: a headless console, a host without real
// time, a scratch directory as the current directory, and a run of one piece
// of the door that may end the way a real run ends (an exit code or a
// run-time error), which is an answer, not a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Once per process: headless console, fake clock, scratch directory.
void fuzz_start();

// Writes a file of the scratch directory.
void fuzz_write_file(const std::string& name, std::string_view data);

// Keys typed whenever the door waits with an empty keyboard (so that a wait
// for Enter or ESC always ends); after many refills the run is ended.
void fuzz_refill_keys(std::string keys);

// Runs part of the door with fresh door and comm state; an end of the run is
// caught and dropped.
void fuzz_run(const std::function<void()>& part);
