// The host wait's readers: each runs when its descriptor has data, and a
// reader removed by an earlier one in the same wait does not run.
#include "platform/host/host_wait.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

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

}  // namespace
