// The lines a BBS on Linux gives the door: a handed socket speaking telnet
// or clean 8-bit, a connection back to the BBS's listener, standard input
// and output on a terminal in raw mode, and the BBS's hang-up signals.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "platform/pc/com_ports.h"
#include "platform/host/hang_up_signals.h"
#include "platform/host/host_line.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"

namespace {

const std::string DOOR_OFFERS = "\xff\xfb\x01\xff\xfb\x03";  // WILL ECHO, WILL SGA
constexpr int PEER_WAIT_MS = 2000;

// What the peer receives until it has the bytes expected or nothing comes.
std::string read_peer(int fd, std::size_t expected)
{
    std::string received;
    char chunk[4096];
    while (received.size() < expected) {
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, PEER_WAIT_MS) <= 0)
            break;
        ssize_t count = read(fd, chunk, sizeof chunk);
        if (count <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
}

void write_peer(int fd, const std::string& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Sends a text through the line and writes it out.
void send_text(HostLine& line, const std::string& text)
{
    for (char byte : text)
        line.send(static_cast<std::uint8_t>(byte));
    host_flush();
}

// Waits on the host until the line holds count bytes (or a while has passed)
// and takes them.
std::string take_input(HostLine& line, std::size_t count)
{
    std::string taken;
    for (int i = 0; i < 200 && taken.size() < count; ++i) {
        if (!line.input_waiting())
            host_wait(10);
        while (line.input_waiting())
            taken.push_back(static_cast<char>(line.take_input()));
    }
    return taken;
}

class HandedSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    }
    void TearDown() override
    {
        line.reset();
        close(sockets[0]);
        close(sockets[1]);
    }
    void open_line(SocketMode mode)
    {
        std::string failure;
        line = open_host_line("fd:" + std::to_string(sockets[0]), mode, failure);
        ASSERT_NE(line, nullptr) << failure;
    }
    int client() const { return sockets[1]; }

    int sockets[2] = {-1, -1};
    std::unique_ptr<HostLine> line;
};

TEST_F(HandedSocket, TelnetOffersFirstThenSendsDataWithIacDoubled)
{
    open_line(SocketMode::TELNET);
    send_text(*line, "Hi\xff!\r\n");
    EXPECT_EQ(read_peer(client(), DOOR_OFFERS.size() + 7), DOOR_OFFERS + "Hi\xff\xff!\r\n");
}

TEST_F(HandedSocket, TelnetGivesTheDoorOnlyKeysAndAnswersTheClient)
{
    open_line(SocketMode::TELNET);
    host_flush();
    ASSERT_EQ(read_peer(client(), DOOR_OFFERS.size()), DOOR_OFFERS);
    write_peer(client(), std::string("\xff\xfd\x18" "A\xff\xff") + "\r" + '\0');
    EXPECT_EQ(take_input(*line, 3), "A\xff\r");
    host_flush();
    EXPECT_EQ(read_peer(client(), 3), "\xff\xfc\x18");  // WONT TTYPE
}

TEST_F(HandedSocket, CleanSocketPassesEveryByteBothWays)
{
    open_line(SocketMode::CLEAN);
    std::string bytes = std::string("\xff\xfd\x01\r") + '\0' + "\n\xff";
    send_text(*line, bytes);
    EXPECT_EQ(read_peer(client(), bytes.size()), bytes);
    write_peer(client(), bytes);
    EXPECT_EQ(take_input(*line, bytes.size()), bytes);
}

// A listener of the test's on the loopback interface, as a BBS keeps one.
class ConnectBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    void TearDown() override
    {
        line.reset();
        if (client >= 0)
            close(client);
        close(listener);
    }
    std::string device() const { return "tcp:127.0.0.1:" + std::to_string(port); }

    int listener = -1;
    int client = -1;
    int port = 0;
    std::unique_ptr<HostLine> line;
};

TEST_F(ConnectBack, ConnectsToTheListenerAndSpeaksTelnet)
{
    std::string failure;
    line = open_host_line(device(), SocketMode::TELNET, failure);
    ASSERT_NE(line, nullptr) << failure;
    client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(client, 0);
    send_text(*line, "ok");
    EXPECT_EQ(read_peer(client, DOOR_OFFERS.size() + 2), DOOR_OFFERS + "ok");
    write_peer(client, "Q\r\n");
    EXPECT_EQ(take_input(*line, 2), "Q\r");
    EXPECT_TRUE(line->carrier());
    close(client);
    client = -1;
    take_input(*line, 1);
    EXPECT_FALSE(line->carrier());
}

TEST_F(ConnectBack, ListenerThatIsGoneIsALineThatCannotBeOpened)
{
    close(listener);
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string failure;
    EXPECT_EQ(open_host_line(device(), SocketMode::TELNET, failure), nullptr);
    EXPECT_EQ(failure, device() + ": Connection refused");
}

TEST(ConnectBackNames, ATextThatNamesNoListenerIsRefusedWithItsReason)
{
    std::string failure;
    EXPECT_EQ(open_host_line("tcp:127.0.0.1", SocketMode::TELNET, failure), nullptr);
    EXPECT_EQ(failure, "tcp:127.0.0.1: no host and port");
    EXPECT_EQ(open_host_line("TCP:no.such.host.invalid:23", SocketMode::TELNET, failure), nullptr);
    EXPECT_TRUE(failure.starts_with("TCP:no.such.host.invalid:23: ")) << failure;
}

// Standard input and output on the slave of a pseudo-terminal, in the
// pseudo-terminal's own cooked mode, for the test's duration.
class StdioTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        fcntl(master, F_SETFD, FD_CLOEXEC);
        saved_input = dup(STDIN_FILENO);
        saved_output = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        tcgetattr(STDIN_FILENO, &cooked);
    }
    void TearDown() override
    {
        line.reset();
        dup2(saved_input, STDIN_FILENO);
        dup2(saved_output, STDOUT_FILENO);
        close(saved_input);
        close(saved_output);
        close(slave);
        close(master);
    }
    termios mode_now() const
    {
        termios mode{};
        tcgetattr(slave, &mode);
        return mode;
    }

    int master = -1;
    int slave = -1;
    int saved_input = -1;
    int saved_output = -1;
    termios cooked{};
    std::unique_ptr<HostLine> line;
};

TEST_F(StdioTerminal, IsRawWhileOpenAndCookedAgainAfter)
{
    ASSERT_NE(cooked.c_lflag & ICANON, 0u);
    std::string failure;
    line = open_host_line("stdio", SocketMode::TELNET, failure);
    ASSERT_NE(line, nullptr) << failure;
    termios raw = mode_now();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u);

    write_peer(master, "k");
    std::string typed = take_input(*line, 1);
    send_text(*line, "\r\n");
    std::string shown = read_peer(master, 2);
    line.reset();
    termios after = mode_now();

    EXPECT_EQ(typed, "k");       // no Enter needed
    EXPECT_EQ(shown, "\r\n");    // no echo of the key, CR LF unchanged
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_oflag, cooked.c_oflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
}

// Once the door has stopped its port, what the exit handlers still write
// must not open the line again: a BBS's terminal would stay raw for good.
TEST(ReleasedPort, IsNotOpenedAgainUntilItIsWiredAgain)
{
    int master = -1;
    int slave = -1;
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    auto line_is_raw = [slave] {
        termios mode{};
        tcgetattr(slave, &mode);
        return (mode.c_lflag & ICANON) == 0;
    };
    constexpr std::uint16_t COM1_MODEM_STATUS = 0x3F8 + UART_MODEM_STATUS;
    com_ports_wire(1, 0x3F8, 4, name, SocketMode::CLEAN);
    com_ports_read(COM1_MODEM_STATUS);
    bool raw_while_open = line_is_raw();
    com_ports_release();
    bool raw_after_release = line_is_raw();
    com_ports_write(0x3F8, 'x');
    std::optional<std::uint8_t> status = com_ports_read(COM1_MODEM_STATUS);
    bool raw_after_touch = line_is_raw();
    com_ports_wire(1, 0x3F8, 4, name, SocketMode::CLEAN);
    com_ports_read(COM1_MODEM_STATUS);
    bool raw_when_wired_again = line_is_raw();
    com_ports_reset();
    close(slave);
    close(master);

    EXPECT_TRUE(raw_while_open);
    EXPECT_FALSE(raw_after_release);
    EXPECT_FALSE(raw_after_touch);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status & MSR_CTS, 0);  // a sender never waits on a released port
    EXPECT_TRUE(raw_when_wired_again);
}

// The watch of the BBS's hang-up signals, stopped after every test.
class HangUpSignals : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        sigaction(GetParam(), nullptr, &disposition_before);
        hang_up_watch_start();
    }
    void TearDown() override
    {
        line.reset();
        hang_up_watch_stop();
        if (sockets[0] >= 0) {
            close(sockets[0]);
            close(sockets[1]);
        }
    }
    void open_socket_line()
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
        std::string failure;
        line = open_host_line("fd:" + std::to_string(sockets[0]), SocketMode::CLEAN, failure);
        ASSERT_NE(line, nullptr) << failure;
        line->set_listener([this] { ++line_events; });
    }

    struct sigaction disposition_before{};
    int sockets[2] = {-1, -1};
    std::unique_ptr<HostLine> line;
    int line_events = 0;
};

TEST_P(HangUpSignals, DropTheCarrierOfAnOpenLineAtTheNextWait)
{
    open_socket_line();
    send_text(*line, "before");
    ASSERT_EQ(read_peer(sockets[1], 6), "before");
    raise(GetParam());
    EXPECT_TRUE(hang_up_noted());
    EXPECT_NO_THROW(host_wait(0));
    EXPECT_FALSE(line->carrier());
    EXPECT_GE(line_events, 1);
    send_text(*line, "after");
    pollfd watched{sockets[1], POLLIN, 0};
    EXPECT_EQ(poll(&watched, 1, 0), 0);  // dropped
}

// The status reads are loads of what the line last showed: a noted signal
// still counts at the next one, with no wait in between.
TEST_P(HangUpSignals, DropTheCarrierAtTheNextStatusReadBeforeAnyWait)
{
    open_socket_line();
    ASSERT_TRUE(line->carrier());
    raise(GetParam());
    EXPECT_FALSE(line->carrier());
    send_text(*line, "after");
    pollfd watched{sockets[1], POLLIN, 0};
    EXPECT_EQ(poll(&watched, 1, 0), 0);  // dropped
}

TEST_P(HangUpSignals, EndTheRunWithExitCode0WhenNoLineIsOpen)
{
    raise(GetParam());
    try {
        host_wait(1000);
        ADD_FAILURE() << "the wait returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code(), 0);
    }
}

TEST_P(HangUpSignals, OnlyDropLinesOnceTheRunIsEnding)
{
    hang_up_watch_run_ending();
    raise(GetParam());
    EXPECT_NO_THROW(host_wait(0));
    EXPECT_TRUE(hang_up_noted());
}

// The default action of the test program is still in place underneath: a
// signal that got through would end the test program itself.
TEST_P(HangUpSignals, AreIgnoredOnceTheRunIsOver)
{
    hang_up_watch_run_over();
    raise(GetParam());
    EXPECT_FALSE(hang_up_noted());
    EXPECT_EQ(hang_up_wake_descriptor(), -1);
    EXPECT_NO_THROW(host_wait(0));
    hang_up_watch_stop();
    struct sigaction now{};
    sigaction(GetParam(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, disposition_before.sa_handler);
}

TEST_P(HangUpSignals, GetTheirOwnDispositionBackAtTheEnd)
{
    hang_up_watch_stop();
    struct sigaction now{};
    sigaction(GetParam(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, disposition_before.sa_handler);
    EXPECT_FALSE(hang_up_noted());
}

INSTANTIATE_TEST_SUITE_P(BbsHangUp, HangUpSignals, ::testing::Values(SIGHUP, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGHUP ? "SIGHUP" : "SIGTERM");
                         });

}  // namespace
