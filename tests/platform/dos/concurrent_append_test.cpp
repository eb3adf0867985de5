// Two processes appending to one file at once never tear each other's lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr int LINES_PER_WRITER = 5000;

// The line a writer appends as its n-th.
std::string writer_line(char writer, int n)
{
    return std::string(1, writer) + " " + std::to_string(n) + " " + std::string(60 + n % 100, writer);
}

// Appends every line of one writer, opening and closing the file each time
// as the walls and the log are used; exits with 0 when all went well.
[[noreturn]] void append_as_child(char writer)
{
    int status = 0;
    try {
        for (int n = 0; n < LINES_PER_WRITER; ++n) {
            TextFile file;
            text_open_append(file, "WALL.ASC");
            text_write_line(file, writer_line(writer, n));
            text_close(file);
        }
    } catch (const RuntimeError&) {
        status = 1;
    }
    _exit(status);
}

TEST(ConcurrentAppend, EveryLineOfBothWritersArrivesWhole)
{
    TemporaryDirectory directory;
    write_file("wall.asc", "");
    pid_t writers[2];
    const char names[2] = {'a', 'b'};
    for (int i = 0; i < 2; ++i) {
        writers[i] = fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0)
            append_as_child(names[i]);
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::string contents = read_file("wall.asc");
    std::map<char, int> next_line{{'a', 0}, {'b', 0}};
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        std::string line = contents.substr(start, end - start);
        ASSERT_FALSE(line.empty());
        char writer = line[0];
        ASSERT_TRUE(next_line.count(writer)) << line;
        ASSERT_EQ(line, writer_line(writer, next_line[writer])) << "torn or out of order";
        ++next_line[writer];
        start = end + 2;
    }
    EXPECT_EQ(next_line['a'], LINES_PER_WRITER);
    EXPECT_EQ(next_line['b'], LINES_PER_WRITER);
}

}  // namespace
