// A host without real time, for in-process runs: the clock starts at a given
// time of day and date and moves only when the program waits (host_wait and
// delay_ms advance it by the time they would have waited). Real host lines
// keep flowing: every wait hands over the output and takes in what has come,
// without blocking. A test can act at every wait, for instance to type the
// next key when the keyboard is empty.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host/clock.h"

class FakeHost {
public:
    explicit FakeHost(TimeOfDay start = {12, 0, 0, 0}, DosDate date = {3, 7, 1995});
    ~FakeHost();  // puts the host's clock and wait back
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    void advance(unsigned ms);          // moves the clock
    std::uint64_t elapsed_ms() const;   // since the start
    unsigned waits() const;             // host_wait calls so far
    // Runs at every wait, after the clock has moved.
    void on_wait(std::function<void(unsigned max_ms)> action);

private:
    TimeOfDay start_;
    DosDate date_;
    std::uint64_t elapsed_ = 0;
    unsigned waits_ = 0;
    std::function<void(unsigned)> action_;
};
