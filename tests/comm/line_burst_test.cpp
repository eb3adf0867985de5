// A megabyte each way at once over every real line kind and both drivers:
// the caller sends as fast as the kernel takes it while the door is busy
// writing its own megabyte, and neither side may lose or reorder a byte.
// The door only tests for a waiting byte between the bytes it sends, as a
// display does; it waits on the host only once its own output is out.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "comm/comm.h"
#include "doorcore/comm_start.h"
#include "platform/host/host_wait.h"
#include "tests/comm/comm_fixture.h"

namespace {

constexpr std::size_t BURST_SIZE = 1 << 20;
constexpr auto DEADLINE = std::chrono::seconds(30);
constexpr unsigned char IAC = 255;
constexpr unsigned char SB = 250;
constexpr unsigned char SE = 240;
constexpr unsigned char FIRST_NEGOTIATION = 251;

enum class LineKind { SOCKET_PAIR, PSEUDO_TERMINAL, TCP_CLEAN, TCP_TELNET, STDIO_PTY, STDIO_PIPES };

struct BurstCase {
    const char* name;
    LineKind kind;
    bool fossil;
};

void PrintTo(const BurstCase& burst_case, std::ostream* out)
{
    *out << burst_case.name << (burst_case.fossil ? " with the FOSSIL" : " with the internal driver");
}

// Every byte value, in an order that shows any loss or reordering.
std::string burst(unsigned seed)
{
    std::string bytes(BURST_SIZE, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

// The caller's telnet: 255 doubled, CR followed by NUL.
std::string telnet_encoded(const std::string& data)
{
    std::string network;
    network.reserve(data.size() * 2);
    for (char byte : data) {
        network.push_back(byte);
        if (static_cast<unsigned char>(byte) == IAC)
            network.push_back(byte);
        else if (byte == '\r')
            network.push_back('\0');
    }
    return network;
}

// The data bytes of what a telnet server sent: commands taken out.
class TelnetDecoder {
public:
    void take(unsigned char byte, std::string& data)
    {
        switch (state_) {
        case 0:
            if (byte == IAC)
                state_ = 1;
            else
                data.push_back(static_cast<char>(byte));
            break;
        case 1:
            if (byte == IAC)
                data.push_back(static_cast<char>(byte));
            state_ = byte == SB ? 3 : byte >= FIRST_NEGOTIATION && byte != IAC ? 2 : 0;
            break;
        case 2:
            state_ = 0;
            break;
        case 3:
            state_ = byte == IAC ? 4 : 3;
            break;
        default:
            state_ = byte == SE ? 0 : 3;
            break;
        }
    }

private:
    int state_ = 0;
};

// Writes everything, waiting for room; false once the other side has gone
// or the deadline has passed.
bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + DEADLINE;
    while (done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        pollfd watched{fd, POLLOUT, 0};
        poll(&watched, 1, 1000);
        ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return done == bytes.size();
}

class LineBurstTest : public CommTest, public ::testing::WithParamInterface<BurstCase> {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        open_line();
        door.port_number = 1;
        door.baud_rate = 115200;
        door.use_fossil = GetParam().fossil;
        comm.telnet = GetParam().kind == LineKind::TCP_TELNET;
        comm_start();
        ASSERT_TRUE(comm.comm_open_ok);
    }
    void TearDown() override
    {
        end_line();
        CommTest::TearDown();
    }

    // The door's end as comm.devices names it, the caller's ends kept here.
    void open_line()
    {
        int pair[2] = {-1, -1};
        char name[256];
        switch (GetParam().kind) {
        case LineKind::SOCKET_PAIR:
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
            hand_over(pair[0], pair[1]);
            break;
        case LineKind::PSEUDO_TERMINAL:
            ASSERT_EQ(openpty(&caller_read, &door_read, name, nullptr, nullptr), 0);
            caller_write = caller_read;
            comm.devices[0] = name;
            break;
        case LineKind::TCP_CLEAN:
        case LineKind::TCP_TELNET:
            open_tcp();
            break;
        case LineKind::STDIO_PTY:
            ASSERT_EQ(openpty(&caller_read, &door_read, name, nullptr, nullptr), 0);
            caller_write = caller_read;
            redirect_stdio(door_read, door_read);
            break;
        case LineKind::STDIO_PIPES: {
            int to_door[2];
            int from_door[2];
            ASSERT_EQ(pipe(to_door), 0);
            ASSERT_EQ(pipe(from_door), 0);
            caller_write = to_door[1];
            caller_read = from_door[0];
            redirect_stdio(to_door[0], from_door[1]);
            close(to_door[0]);
            close(from_door[1]);
            break;
        }
        }
    }

    void hand_over(int door_fd, int caller_fd)
    {
        door_read = door_fd;
        caller_read = caller_write = caller_fd;
        comm.devices[0] = "fd:" + std::to_string(door_fd);
    }

    // A loopback connection accepted on the door's side, as a BBS hands it.
    void open_tcp()
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        int caller_fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(caller_fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        int door_fd = accept(listener, nullptr, nullptr);
        close(listener);
        hand_over(door_fd, caller_fd);
    }

    // The door's standard input and output on the caller's line.
    void redirect_stdio(int input, int output)
    {
        saved_stdin = dup(STDIN_FILENO);
        saved_stdout = dup(STDOUT_FILENO);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        comm.devices[0] = "stdio";
    }

    // Stops the port and closes every descriptor; stdio back (so that the
    // test's own output goes to its terminal again).
    void end_line()
    {
        if (door.comm_is_open)
            comm_stop();
        if (saved_stdin >= 0) {
            dup2(saved_stdin, STDIN_FILENO);
            dup2(saved_stdout, STDOUT_FILENO);
            close(saved_stdin);
            close(saved_stdout);
            saved_stdin = saved_stdout = -1;
        }
        if (caller_write == caller_read)
            caller_write = -1;
        for (int* fd : {&caller_read, &caller_write, &door_read}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    // The caller's side: sends its burst and reads the door's whole burst.
    void run_caller(const std::string& to_door, std::size_t expected, std::string& received)
    {
        bool telnet = GetParam().kind == LineKind::TCP_TELNET;
        std::thread sender([&] { write_all(caller_write, telnet ? telnet_encoded(to_door) : to_door); });
        TelnetDecoder decoder;
        char chunk[8192];
        auto deadline = std::chrono::steady_clock::now() + DEADLINE;
        while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
            pollfd watched{caller_read, POLLIN, 0};
            if (poll(&watched, 1, 100) <= 0)
                continue;
            ssize_t count = read(caller_read, chunk, sizeof chunk);
            if (count <= 0)
                break;
            for (ssize_t i = 0; i < count; ++i) {
                if (telnet)
                    decoder.take(static_cast<unsigned char>(chunk[i]), received);
                else
                    received.push_back(chunk[i]);
            }
        }
        sender.join();
    }

    // The door's side: one byte out, then a test for a waiting byte.
    std::string run_door(const std::string& to_caller, std::size_t expected)
    {
        std::string received;
        std::size_t sent = 0;
        auto deadline = std::chrono::steady_clock::now() + DEADLINE;
        while ((received.size() < expected || sent < to_caller.size()) &&
               std::chrono::steady_clock::now() < deadline) {
            if (sent < to_caller.size())
                comm_send_char(static_cast<std::uint8_t>(to_caller[sent++]));
            if (comm_char_waiting())
                received.push_back(static_cast<char>(comm_receive_char()));
            else if (sent == to_caller.size())
                host_wait(5);
        }
        comm_drain_output();
        host_flush();
        return received;
    }

    int caller_read = -1;
    int caller_write = -1;
    int door_read = -1;
    int saved_stdin = -1;
    int saved_stdout = -1;
};

TEST_P(LineBurstTest, AMegabyteEachWayArrivesWholeAndInOrder)
{
    std::string from_caller = burst(1);
    std::string from_door = burst(2);
    std::string caller_received;
    std::thread caller([&] { run_caller(from_caller, from_door.size(), caller_received); });
    std::string door_received = run_door(from_door, from_caller.size());
    caller.join();
    end_line();
    ASSERT_EQ(door_received.size(), from_caller.size());
    EXPECT_TRUE(door_received == from_caller) << "the caller's bytes were changed or reordered";
    ASSERT_EQ(caller_received.size(), from_door.size());
    EXPECT_TRUE(caller_received == from_door) << "the door's bytes were changed or reordered";
}

std::string case_name(const ::testing::TestParamInfo<BurstCase>& info)
{
    return std::string(info.param.name) + (info.param.fossil ? "Fossil" : "Internal");
}

INSTANTIATE_TEST_SUITE_P(
    EveryLineAndDriver, LineBurstTest,
    ::testing::Values(BurstCase{"SocketPair", LineKind::SOCKET_PAIR, false},
                      BurstCase{"SocketPair", LineKind::SOCKET_PAIR, true},
                      BurstCase{"PseudoTerminal", LineKind::PSEUDO_TERMINAL, false},
                      BurstCase{"PseudoTerminal", LineKind::PSEUDO_TERMINAL, true},
                      BurstCase{"TcpClean", LineKind::TCP_CLEAN, false},
                      BurstCase{"TcpClean", LineKind::TCP_CLEAN, true},
                      BurstCase{"TcpTelnet", LineKind::TCP_TELNET, false},
                      BurstCase{"TcpTelnet", LineKind::TCP_TELNET, true},
                      BurstCase{"StdioPty", LineKind::STDIO_PTY, false},
                      BurstCase{"StdioPty", LineKind::STDIO_PTY, true},
                      BurstCase{"StdioPipes", LineKind::STDIO_PIPES, false},
                      BurstCase{"StdioPipes", LineKind::STDIO_PIPES, true}),
    case_name);

}  // namespace
