// The host wait's readers: each runs when its descriptor has data, and a
// reader removed by an earlier one in the same wait does not run; the
// flushers that also run while the program is busy.
#include "platform/host/host_wait.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

#include "tests/support/fake_host.h"

namespace {

// A pipe with one byte waiting in it, closed at the end.
class ReadablePipe {
public:
    ReadablePipe()
    {
        EXPECT_EQ(pipe(ends_.data()), 0);
        char byte = 'x';
        EXPECT_EQ(write(ends_[1], &byte, 1), 1);
    }
    ~ReadablePipe()
    {
        close(ends_[0]);
        close(ends_[1]);
    }
    ReadablePipe(const ReadablePipe&) = delete;
    ReadablePipe& operator=(const ReadablePipe&) = delete;
    int read_end() const { return ends_[0]; }

private:
    std::array<int, 2> ends_{};
};

TEST(HostWait, EveryReadableInputIsRead)
{
    ReadablePipe first;
    ReadablePipe second;
    int reads = 0;
    int first_id = host_wait_add_input(first.read_end(), [&reads] { ++reads; });
    int second_id = host_wait_add_input(second.read_end(), [&reads] { ++reads; });
    host_flush_and_take_input(0);
    EXPECT_EQ(reads, 2);
    host_wait_remove_input(first_id);
    host_wait_remove_input(second_id);
}

// A reader that closes another line (and frees what its reader uses) must not
// have that reader called afterwards in the same wait.
TEST(HostWait, InputRemovedByAnEarlierReaderIsNotReadAgain)
{
    ReadablePipe first;
    ReadablePipe second;
    int second_id = 0;
    bool removed_reader_ran = false;
    int first_id = host_wait_add_input(first.read_end(), [&second_id] {
        host_wait_remove_input(second_id);
    });
    second_id = host_wait_add_input(second.read_end(), [&removed_reader_ran] {
        removed_reader_ran = true;
    });
    host_flush_and_take_input(0);
    EXPECT_FALSE(removed_reader_ran);
    host_wait_remove_input(first_id);
}

// A flusher with a busy period runs from host_busy once that long has passed
// since it last ran, before a wait or busy; one without runs only before
// waits.
TEST(HostWait, BusyFlushersRunOnceTheirPeriodHasPassed)
{
    FakeHost host;
    int busy_runs = 0;
    int plain_runs = 0;
    int busy_id = host_wait_add_flusher([&busy_runs] { ++busy_runs; }, 50);
    int plain_id = host_wait_add_flusher([&plain_runs] { ++plain_runs; });
    struct Step {
        unsigned advance_ms;
        bool wait;  // a host wait rather than host_busy
        int busy_runs;
        int plain_runs;
    };
    const Step STEPS[] = {
        {49, false, 0, 0}, {1, false, 1, 0}, {30, false, 1, 0}, {0, true, 2, 1},
        {49, false, 2, 1}, {1, false, 3, 1}, {200, false, 4, 1},
    };
    for (const Step& step : STEPS) {
        host.advance(step.advance_ms);
        if (step.wait)
            host_flush_and_take_input(0);
        else
            host_busy();
        EXPECT_EQ(busy_runs, step.busy_runs) << host.elapsed_ms();
        EXPECT_EQ(plain_runs, step.plain_runs) << host.elapsed_ms();
    }
    host_wait_remove_flusher(busy_id);
    host_wait_remove_flusher(plain_id);
    host.advance(100);
    host_busy();
    EXPECT_EQ(busy_runs, 4);
}

}  // namespace
