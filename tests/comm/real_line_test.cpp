// Real bytes over real host lines, through the whole front end: a
// socketpair handed over as fd:N and a pseudo-terminal named by its path,
// each through the internal driver and through the FOSSIL model.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "comm/comm.h"
#include "doorcore/comm_start.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"
#include "tests/comm/comm_fixture.h"

namespace {

enum class LineKind { SOCKET, PSEUDO_TERMINAL };

struct RealLineCase {
    LineKind kind;
    bool fossil;
};

std::string case_name(const ::testing::TestParamInfo<RealLineCase>& info)
{
    return std::string(info.param.kind == LineKind::SOCKET ? "Socket" : "PseudoTerminal") +
           (info.param.fossil ? "Fossil" : "Internal");
}

class RealLineTest : public CommTest, public ::testing::WithParamInterface<RealLineCase> {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        if (GetParam().kind == LineKind::SOCKET) {
            int sockets[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
            door_end = sockets[0];
            caller = sockets[1];
            comm.devices[0] = "fd:" + std::to_string(door_end);
            comm.telnet = false;  // bytes as they are; telnet has tests of its own
        } else {
            char name[256];
            int slave = -1;
            ASSERT_EQ(openpty(&caller, &slave, name, nullptr, nullptr), 0);
            close(slave);
            comm.devices[0] = name;
        }
        door.port_number = 1;
        door.baud_rate = 38400;
        door.use_fossil = GetParam().fossil;
        comm_start();
        ASSERT_TRUE(comm.comm_open_ok);
    }
    void TearDown() override
    {
        comm_stop();
        if (caller >= 0)
            close(caller);
        if (door_end >= 0)
            close(door_end);
        CommTest::TearDown();
    }

    // What the caller receives within a short time.
    std::string caller_reads(std::size_t expected)
    {
        std::string received;
        char chunk[4096];
        while (received.size() < expected) {
            pollfd watched{caller, POLLIN, 0};
            if (poll(&watched, 1, 2000) <= 0)
                break;
            ssize_t count = read(caller, chunk, sizeof chunk);
            if (count <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(count));
        }
        return received;
    }

    // What the door receives, waiting on the host as its key wait does.
    std::string door_reads(std::size_t expected)
    {
        std::string received;
        for (int pass = 0; pass < 400 && received.size() < expected; ++pass) {
            if (comm_char_waiting())
                received.push_back(static_cast<char>(comm_receive_char()));
            else
                host_wait(5);
        }
        return received;
    }

    void hang_up()
    {
        close(caller);
        caller = -1;
        for (int pass = 0; pass < 400 && comm_carrier(); ++pass)
            host_wait(5);
    }

    int caller = -1;
    int door_end = -1;
};

TEST_P(RealLineTest, BytesGoBothWays)
{
    std::string text = "Welcome to the wall\r\n\x1b[1;33m";
    for (char c : text)
        comm_send_char(static_cast<std::uint8_t>(c));
    host_flush();
    EXPECT_EQ(caller_reads(text.size()), text);
    ASSERT_EQ(write(caller, "A\r", 2), 2);
    EXPECT_EQ(door_reads(2), "A\r");
    EXPECT_TRUE(comm_carrier());
}

// Every byte value, NUL and 255 included, in order and unchanged both ways.
TEST_P(RealLineTest, EveryByteValueArrivesUnchanged)
{
    std::string every_byte(256, '\0');
    for (std::size_t value = 0; value < every_byte.size(); ++value)
        every_byte[value] = static_cast<char>(value);
    for (char c : every_byte)
        comm_send_char(static_cast<std::uint8_t>(c));
    host_flush();
    EXPECT_EQ(caller_reads(every_byte.size()), every_byte);
    ASSERT_EQ(write(caller, every_byte.data(), every_byte.size()),
              static_cast<ssize_t>(every_byte.size()));
    EXPECT_EQ(door_reads(every_byte.size()), every_byte);
}

TEST_P(RealLineTest, CarrierIsLostWhenTheCallerHangsUp)
{
    hang_up();
    EXPECT_FALSE(comm_carrier());
    // The next byte sent ends the run; draining does not wait.
    try {
        comm_send_char('x');
        ADD_FAILURE() << "a send after the hang-up went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code(), 0);
    }
    comm_drain_output();
    host_flush();
    EXPECT_FALSE(comm_carrier());
}

// More than a pseudo-terminal holds: the door waits for room while the
// caller reads.
TEST_P(RealLineTest, LongOutputArrivesWhole)
{
    std::string text(100000, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('0' + i % 10);
    std::string received;
    std::thread reader([&] { received = caller_reads(text.size()); });
    for (char c : text)
        comm_send_char(static_cast<std::uint8_t>(c));
    comm_drain_output();
    host_flush();
    reader.join();
    EXPECT_EQ(received, text);
}

INSTANTIATE_TEST_SUITE_P(EveryLineAndDriver, RealLineTest,
                         ::testing::Values(RealLineCase{LineKind::SOCKET, false},
                                           RealLineCase{LineKind::SOCKET, true},
                                           RealLineCase{LineKind::PSEUDO_TERMINAL, false},
                                           RealLineCase{LineKind::PSEUDO_TERMINAL, true}),
                         case_name);

}  // namespace
