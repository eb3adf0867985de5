// Real host lines: a socketpair handed over as fd:N and a pseudo-terminal
// opened by its path. Bytes both ways, carrier lost when the other side
// closes, and output dropped after that.
#include "platform/host/host_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/host/host_wait.h"

namespace {

// Reads what the other side has received within a short time.
std::string read_peer(int fd, std::size_t expected)
{
    std::string received;
    char chunk[4096];
    // A stream may hand over the bytes in several pieces, so reads are joined until the count is
    // reached. The 2000 ms limit applies to each silence, not to the whole call. On a timeout, an
    // error or end of stream the text comes back short, and the caller's comparison reports it.
    while (received.size() < expected) {
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, 2000) <= 0)
            break;
        ssize_t count = read(fd, chunk, sizeof chunk);
        if (count <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
}

// Waits on the host until the line has input or has lost carrier.
void wait_for_news(const HostLine& line)
{
    // Gives up after 200 rounds, so a line that stays silent fails the caller's check instead of
    // hanging the test. Returning does not tell which condition ended the loop.
    for (int i = 0; i < 200 && line.carrier() && !line.input_waiting(); ++i)
        host_wait(10);
}

// Takes just what the line holds now and never waits, so callers run wait_for_news() first; with
// nothing waiting the result is empty.
std::string take_all(HostLine& line)
{
    std::string taken;
    while (line.input_waiting())
        taken.push_back(static_cast<char>(line.take_input()));
    return taken;
}

// The line works on sockets[0] while the test plays the other side on sockets[1].
class SocketLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0); }
    void TearDown() override
    {
        // The line goes first, while the descriptor it was opened on is still open.
        line.reset();
        close(sockets[0]);
        // A test that has closed the peer itself leaves -1 here, which prevents a second close of
        // a number that may have been reused.
        if (sockets[1] >= 0)
            close(sockets[1]);
    }
    void open_line()
    {
        std::string failure;
        line = open_host_line("fd:" + std::to_string(sockets[0]), SocketMode::CLEAN, failure);
        ASSERT_NE(line, nullptr) << failure;
    }

    int sockets[2] = {-1, -1};
    std::unique_ptr<HostLine> line;
};

TEST_F(SocketLineTest, BytesGoBothWays)
{
    open_line();
    for (char c : std::string("HELLO"))
        line->send(static_cast<std::uint8_t>(c));
    host_flush();
    EXPECT_EQ(read_peer(sockets[1], 5), "HELLO");
    ASSERT_EQ(write(sockets[1], "abc", 3), 3);
    wait_for_news(*line);
    EXPECT_EQ(take_all(*line), "abc");
    EXPECT_TRUE(line->carrier());
}

TEST_F(SocketLineTest, BlocksLargerThanTheLineGoThroughWhole)
{
    open_line();
    std::string text(200000, 'x');
    // The letters make a lost or swapped piece visible: 16000 % 26 is 10, so the second piece
    // starts with 'k' where the first starts with 'a'.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    std::string received;
    // The peer reads while the line writes: a thread-free way is to send
    // in pieces that fit the socket buffer.
    for (std::size_t done = 0; done < text.size(); done += 16000) {
        for (std::size_t i = done; i < std::min(done + 16000, text.size()); ++i)
            line->send(static_cast<std::uint8_t>(text[i]));
        host_flush();
        // The last of the 13 rounds carries 8000 bytes (200000 - 12 * 16000); expecting 16000
        // there would sit out the timeout in read_peer().
        received += read_peer(sockets[1], std::min<std::size_t>(16000, text.size() - done));
    }
    EXPECT_EQ(received, text);
}

// Bytes through gather (the line's window) and through send, in runs of
// every length across many blocks, reach the peer in the order given.
TEST_F(SocketLineTest, GatheredAndSentBytesKeepTheirOrder)
{
    open_line();
    std::string text;
    std::string received;
    for (std::size_t run = 1; text.size() < 40000; ++run) {
        for (std::size_t i = 0; i < run % 1500; ++i) {
            auto byte = static_cast<std::uint8_t>('a' + (text.size() + i * 7) % 26);
            run % 2 == 0 ? line->gather(byte) : line->send(byte);
            text.push_back(static_cast<char>(byte));
        }
        if (run % 10 == 0) {
            host_flush();
            received += read_peer(sockets[1], text.size() - received.size());
        }
    }
    host_flush();
    received += read_peer(sockets[1], text.size() - received.size());
    EXPECT_EQ(received, text);
}

// A purge drops what was gathered through the window as well.
TEST_F(SocketLineTest, PurgeDropsGatheredBytes)
{
    open_line();
    for (char c : std::string("dropped"))
        line->gather(static_cast<std::uint8_t>(c));
    line->purge_output();
    for (char c : std::string("kept"))
        line->gather(static_cast<std::uint8_t>(c));
    host_flush();
    EXPECT_EQ(read_peer(sockets[1], 4), "kept");
}

TEST_F(SocketLineTest, CarrierIsLostWhenThePeerClosesAndOutputIsDropped)
{
    open_line();
    close(sockets[1]);
    sockets[1] = -1;
    wait_for_news(*line);
    EXPECT_FALSE(line->carrier());
    for (int i = 0; i < 100000; ++i)
        line->send('z');
    host_flush();
    EXPECT_FALSE(line->carrier());
}

// Standard input and output become the socket for the test's duration;
// nothing is asserted until they are back.
TEST(HostLine, StdioCarriesBytesAndGivesTheDescriptorsBackAsTheyWere)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    int saved_input = dup(STDIN_FILENO);
    int saved_output = dup(STDOUT_FILENO);
    dup2(sockets[0], STDIN_FILENO);
    dup2(sockets[0], STDOUT_FILENO);
    // Status flags belong to the open file description, which sockets[0] and both standard
    // descriptors share after dup2(), so a change made through one shows on all.
    int flags_before = fcntl(STDIN_FILENO, F_GETFL);
    std::string failure;
    std::unique_ptr<HostLine> line = open_host_line("STDIO", SocketMode::CLEAN, failure);
    bool opened = line != nullptr;
    std::string received;
    std::string typed;
    int flags_while_open = fcntl(STDIN_FILENO, F_GETFL);
    // A plain test instead of ASSERT_NE, which would return at once and leave the standard
    // descriptors on the socket.
    if (opened) {
        line->send('o');
        line->send('k');
        host_flush();
        received = read_peer(sockets[1], 2);
        if (write(sockets[1], "in", 2) == 2)
            for (int i = 0; i < 100 && typed.size() < 2; ++i) {
                wait_for_news(*line);
                typed += take_all(*line);
            }
        // The line must end before the flags are read again and before dup2() puts the saved
        // descriptors back, so that its restoring acts on the socket.
        line.reset();
    }
    int flags_after = fcntl(STDIN_FILENO, F_GETFL);
    dup2(saved_input, STDIN_FILENO);
    dup2(saved_output, STDOUT_FILENO);
    close(saved_input);
    close(saved_output);
    close(sockets[0]);
    close(sockets[1]);
    ASSERT_TRUE(opened) << failure;
    EXPECT_EQ(received, "ok");
    EXPECT_EQ(typed, "in");
    EXPECT_NE(flags_while_open & O_NONBLOCK, 0);
    EXPECT_EQ(flags_after, flags_before);
}

TEST(HostLine, FdThatIsNotOpenIsRefused)
{
    std::string failure;
    EXPECT_EQ(open_host_line("fd:987", SocketMode::CLEAN, failure), nullptr);
    EXPECT_EQ(open_host_line("fd:x1", SocketMode::CLEAN, failure), nullptr);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(open_host_line("/nonexistent/tty", SocketMode::CLEAN, failure), nullptr);
}

TEST(HostLine, PseudoTerminalByPathCarriesBytesAndHangsUp)
{
    int master = -1;
    int slave = -1;
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // The line opens the slave anew by its path, so the test keeps the master alone.
    close(slave);
    std::string failure;
    std::unique_ptr<HostLine> line = open_host_line(name, SocketMode::CLEAN, failure);
    ASSERT_NE(line, nullptr) << failure;
    line->set_rate(38400);
    // A terminal that still processed output would turn the newline into CR LF, and the master
    // would read "\r\nA".
    line->send('\n');
    line->send('A');
    host_flush();
    EXPECT_EQ(read_peer(master, 2), "\nA");  // raw: no CR added
    ASSERT_EQ(write(master, "q\r", 2), 2);
    std::string typed;
    for (int i = 0; i < 100 && typed.size() < 2; ++i) {
        wait_for_news(*line);
        typed += take_all(*line);
    }
    EXPECT_EQ(typed, "q\r");  // raw: CR stays CR
    close(master);
    wait_for_news(*line);
    // wait_for_news() also stops on waiting input, so the host gets one more wait before the
    // carrier is checked.
    host_wait(10);
    EXPECT_FALSE(line->carrier());
}

}  // namespace
