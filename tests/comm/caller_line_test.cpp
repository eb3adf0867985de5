// The caller's line of the call (/H, DOOR32.SYS) in place of DEVICEn for the
// port the door opens, and the TELNET setting deciding what a socket carries.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "comm/comm.h"
#include "doorcore/comm_start.h"
#include "platform/host/host_wait.h"
#include "tests/comm/comm_fixture.h"

namespace {

// The tests start the door's comm layer on one end of a socket pair and play the caller on the
// other. SetUp gives COM2 a device path that does not exist and puts the socket in
// comm.caller_line, so bytes reaching sockets[1] show that the caller's line was used. Each test
// changes its settings before comm_start, which acts on them.
const std::string DOOR_OFFERS = "\xff\xfb\x01\xff\xfb\x03";  // WILL ECHO, WILL SGA

class CallerLineTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
        door.port_number = 2;
        door.baud_rate = 38400;
        door.port_table = BUILT_IN_PORT_TABLE;
        // Index 1 is COM2, as the list counts from 0 and port numbers from 1.
        comm.devices[1] = "/nonexistent/serial/line";
        comm.caller_line = "fd:" + std::to_string(sockets[0]);
    }
    void TearDown() override
    {
        comm_stop();
        close(sockets[0]);
        close(sockets[1]);
        CommTest::TearDown();
    }

    // Sends the text to the caller and answers what the caller received.
    std::string caller_receives(const std::string& text, std::size_t expected)
    {
        for (char byte : text)
            comm_send_char(static_cast<std::uint8_t>(byte));
        host_flush();
        std::string received;
        char chunk[256];
        pollfd watched{sockets[1], POLLIN, 0};
        // Reading ends at the expected length or after two seconds of silence, so a short answer
        // comes back as it is and fails the comparison instead of hanging the test.
        while (received.size() < expected && poll(&watched, 1, 2000) > 0) {
            ssize_t count = read(sockets[1], chunk, sizeof chunk);
            if (count <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(count));
        }
        return received;
    }

    int sockets[2] = {-1, -1};
};

TEST_F(CallerLineTest, TakesThePlaceOfTheDeviceOfTheDoorsPort)
{
    comm.telnet = false;
    comm_start();
    EXPECT_TRUE(comm_carrier());
    EXPECT_EQ(caller_receives("\xffHi", 3), "\xffHi");
    EXPECT_FALSE(screen_shows("line not opened"));
}

TEST_F(CallerLineTest, SpeaksTelnetOnASocketUnlessTelnetIsOff)
{
    comm_start();
    // Ten bytes are due: the six of the two offers, then 255 doubled, "H" and "i".
    EXPECT_EQ(caller_receives("\xffHi", DOOR_OFFERS.size() + 4), DOOR_OFFERS + "\xff\xffHi");
}

TEST_F(CallerLineTest, ThroughTheFossilToo)
{
    door.use_fossil = true;
    comm_start();
    ASSERT_TRUE(comm.comm_open_ok);
    EXPECT_EQ(caller_receives("ok", DOOR_OFFERS.size() + 2), DOOR_OFFERS + "ok");
}

TEST_F(CallerLineTest, ALineThatCannotBeOpenedIsNamedOnTheLocalScreenWithoutCarrier)
{
    // The expected refusal relies on nothing listening on port 1 of this machine.
    comm.caller_line = "tcp:127.0.0.1:1";
    comm_start();
    EXPECT_TRUE(screen_shows("COM2 line not opened: tcp:127.0.0.1:1: Connection refused"));
    EXPECT_FALSE(comm_carrier());
}

TEST_F(CallerLineTest, WithoutACallerLineTheDeviceOfThePortIsTheLine)
{
    door.port_number = 1;
    comm.devices[0] = "fd:" + std::to_string(sockets[0]);
    comm.caller_line.clear();
    comm.telnet = false;
    comm_start();
    EXPECT_EQ(caller_receives("x", 1), "x");
}

}  // namespace
