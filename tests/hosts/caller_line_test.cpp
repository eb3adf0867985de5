// The caller's line on the real door, as callers use it: a pasted block of
// wall lines, Ctrl-K during a long display, a hang-up while the door sends,
// a caller who stops reading, and a burst of garbage at the menu; over a
// pseudo-terminal and over a TCP connection the door makes to the BBS.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/hosts/bbs_host.h"

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view PAGE_PROMPT_END = "]on-stop ?";
// Without its first letter: a purge can cut an escape sequence short, and
// the caller's terminal then takes the next letter as the sequence's end.
constexpr std::string_view AFTER_DISPLAY = "ress any Key to Continue";
constexpr std::string_view CARRIER_DROPPED = "Carrier Dropped, returning to BBS.";
constexpr char CTRL_K = '\x0b';
constexpr std::size_t MEGABYTE = 1 << 20;
constexpr std::size_t FURTHER_OUTPUT_LIMIT = 4096;
#ifdef __SANITIZE_ADDRESS__
constexpr int SLOWDOWN = 10;
#else
constexpr int SLOWDOWN = 1;
#endif
constexpr milliseconds HANG_UP_END_LIMIT{100 * SLOWDOWN};
constexpr milliseconds WAIT_LIMIT{20000 * SLOWDOWN};
constexpr milliseconds PUMP_STEP{20};
constexpr std::string_view NEVER_SENT = "\x01 never sent";

// Wall line n as the file holds it: colour, a text with its number, CR LF.
std::string wall_line(std::size_t number)
{
    char text[96];
    std::snprintf(text, sizeof text, "\x1b[1;3%zum Line %07zu of the long wall, written to be read\r\n",
                  1 + number % 7, number);
    return text;
}

// The marker a caller waits for: line n's text.
std::string line_marker(std::size_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, "Line %07zu ", number);
    return text;
}

class CallerLineRun : public BbsHost {
protected:
    // The ANSI wall grown to at least size bytes.
    void write_long_wall(std::size_t size)
    {
        std::string wall;
        wall.reserve(size + 128);
        for (std::size_t number = 1; wall.size() < size; ++number)
            wall += wall_line(number);
        write_file(node_path(ANSI_WALL), wall);
    }

    // The door at its menu, the caller on a pseudo-terminal; the recording
    // shell knows its process.
    void start_on_pty(std::string_view control_lines = "")
    {
        write_control_file("DOORSYS", control_lines);
        write_drop_file(door_sys("John Doe", 60));
        start_bbs_door({});
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, caller);
    }

    // The door at its menu, connected back to the BBS's listener (telnet).
    void start_on_tcp()
    {
        on_tcp = true;
        write_control_file("DOORSYS");
        write_drop_file(door_sys("John Doe", 60));
        int port = listen_for_door();
        start_bbs_door({"/Htcp:127.0.0.1:" + std::to_string(port)});
        ASSERT_TRUE(wait_for_door_to_connect(static_cast<int>(START_TIMEOUT.count())));
        accept_door(true);
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    }

    // True once the caller has received the text (raw bytes on the pty, data
    // on TCP); the sysop's terminal is read meanwhile, as a real one would be.
    bool caller_waits_for(std::string_view text, milliseconds limit = WAIT_LIMIT)
    {
        auto deadline = SteadyClock::now() + limit;
        while (SteadyClock::now() < deadline) {
            if (on_tcp ? client->wait_for_text(text, PUMP_STEP) : caller.wait_for_bytes(text, PUMP_STEP))
                return true;
            sysop->wait_for_text(NEVER_SENT, milliseconds(1));
        }
        return false;
    }

    // The sysop's terminal read for a while, the caller reading nothing.
    void read_sysop_only(milliseconds how_long)
    {
        sysop->wait_for_text(NEVER_SENT, how_long);
    }

    // What the caller has received so far (raw on the pty, data on TCP).
    const std::string& caller_received() { return on_tcp ? client->data() : caller.received(); }
    void caller_sends(std::string_view keys) { on_tcp ? client->send(keys) : caller.send(keys); }

    // Milliseconds until the door has exited, both terminals read meanwhile;
    // -1 when it still runs after the limit.
    long milliseconds_to_exit(milliseconds limit)
    {
        auto start = SteadyClock::now();
        while (SteadyClock::now() - start < limit) {
            if (sysop->wait_for_exit(milliseconds(0)) >= 0)
                return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start).count();
            caller.wait_for_bytes(NEVER_SENT, milliseconds(1));
            sysop->wait_for_text(NEVER_SENT, milliseconds(1));
        }
        return -1;
    }

    // The node's files, but for those the BBS's shell records.
    std::set<std::string> node_files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(node.path())) {
            std::string name = entry.path().filename().string();
            if (!name.starts_with("modes.") && name != "door.pid")
                names.insert(name);
        }
        return names;
    }

    bool on_tcp = false;
};

// 200 lines pasted in one block, with their Y answers: every line reaches
// all five files once, whole and in order.
TEST_F(CallerLineRun, TwoHundredPastedLinesAllReachTheFiveFiles)
{
    start_on_pty();
    constexpr int LINE_COUNT = 200;
    std::vector<std::string> lines;
    std::string paste = "A";
    for (int i = 1; i <= LINE_COUNT; ++i) {
        lines.push_back("Pasted line " + std::to_string(i) + " of the block, all of it kept");
        paste += lines.back() + "\rY" + (i < LINE_COUNT ? "Y" : "N");
    }
    caller.send(paste);
    ASSERT_TRUE(caller_waits_for(lines.back())) << screens(*sysop, caller);
    ASSERT_TRUE(caller_waits_for("Add Another Line")) << screens(*sysop, caller);
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, WAIT_LIMIT)) << screens(*sysop, caller);
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0);
    // Lines without colour codes are the same text in both walls.
    std::vector<std::string_view> plain = {EARLIER_PLAIN_LINE};
    std::vector<std::string_view> ansi = {EARLIER_ANSI_LINE};
    std::vector<std::string> log_text = {std::string(EARLIER_LOG_LINE)};
    for (const std::string& line : lines) {
        plain.push_back(line);
        ansi.push_back(line);
        log_text.push_back("JOHN DOE : " + line);
    }
    std::vector<std::string_view> log(log_text.begin(), log_text.end());
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines(plain));
    EXPECT_EQ(node_file(ANSI_WALL), dos_lines(ansi));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines(log));
    std::vector<std::string_view> plain_last(plain.begin() + 1, plain.end());
    std::vector<std::string_view> ansi_last(ansi.begin() + 1, ansi.end());
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines(plain_last));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines(ansi_last));
}

struct CtrlKCase {
    const char* name;
    bool tcp;
    bool non_stop;
};

class CtrlKDuringDisplay : public CallerLineRun, public ::testing::WithParamInterface<CtrlKCase> {};

// Ctrl-K in the middle of a megabyte's display: at most 4 KB more arrive
// before the display ends.
TEST_P(CtrlKDuringDisplay, StopsItWithinFourKilobytes)
{
    write_long_wall(MEGABYTE);
    GetParam().tcp ? start_on_tcp() : start_on_pty();
    if (HasFatalFailure())
        return;
    caller_sends("R");
    ASSERT_TRUE(caller_waits_for(PAGE_PROMPT_END)) << sysop->screen_text();
    caller_sends(GetParam().non_stop ? "N" : "C");
    ASSERT_TRUE(caller_waits_for(line_marker(GetParam().non_stop ? 3000 : 30))) << sysop->screen_text();
    std::size_t at_key = caller_received().size();
    caller_sends(std::string(1, CTRL_K));
    ASSERT_TRUE(caller_waits_for(AFTER_DISPLAY)) << sysop->screen_text();
    std::size_t end = caller_received().find(AFTER_DISPLAY, at_key);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at_key, FURTHER_OUTPUT_LIMIT);
    EXPECT_EQ(caller_received().find(line_marker(15000)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PtyAndTcp, CtrlKDuringDisplay,
                         ::testing::Values(CtrlKCase{"PtyPaged", false, false},
                                           CtrlKCase{"PtyNonStop", false, true},
                                           CtrlKCase{"TcpPaged", true, false},
                                           CtrlKCase{"TcpNonStop", true, true}),
                         [](const ::testing::TestParamInfo<CtrlKCase>& info) { return info.param.name; });

enum class HangUp { CALLER, SIGNAL_HUP, SIGNAL_TERM };

struct HangUpCase {
    const char* name;
    HangUp how;
};

class HangUpDuringDisplay : public CallerLineRun, public ::testing::WithParamInterface<HangUpCase> {};

// A hang-up in the middle of a 50 MB non-stop display ends the run at once,
// with exit code 0, and the rest of the wall is not sent.
TEST_P(HangUpDuringDisplay, EndsTheRunWithinAHundredMilliseconds)
{
    write_long_wall(50 * MEGABYTE);
    start_on_pty();
    if (HasFatalFailure())
        return;
    caller.send("R");
    ASSERT_TRUE(caller_waits_for(PAGE_PROMPT_END)) << sysop->screen_text();
    caller.send("N");
    ASSERT_TRUE(caller_waits_for(line_marker(5000))) << sysop->screen_text();
    std::size_t at_hang_up = caller.received().size();
    if (GetParam().how == HangUp::CALLER)
        caller.hang_up();
    else
        signal_door(GetParam().how == HangUp::SIGNAL_HUP ? SIGHUP : SIGTERM);
    long elapsed = milliseconds_to_exit(milliseconds(5000));
    ASSERT_GE(elapsed, 0) << "the door still sends";
    EXPECT_LE(elapsed, HANG_UP_END_LIMIT.count());
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_LE(caller.received().size() - at_hang_up, 64 * 1024u);
    EXPECT_TRUE(sysop->wait_for_text(CARRIER_DROPPED)) << sysop->screen_text();
}

INSTANTIATE_TEST_SUITE_P(EveryHangUp, HangUpDuringDisplay,
                         ::testing::Values(HangUpCase{"CallerHangsUp", HangUp::CALLER},
                                           HangUpCase{"Sighup", HangUp::SIGNAL_HUP},
                                           HangUpCase{"Sigterm", HangUp::SIGNAL_TERM}),
                         [](const ::testing::TestParamInfo<HangUpCase>& info) { return info.param.name; });

// A caller who stops reading in the middle of a long display: the line
// fills and the door waits for it, but the sysop's keys, the time limit and
// the BBS's signal still end the run.
class StalledCaller : public CallerLineRun {
protected:
    void stall_in_display(std::string_view control_lines = "")
    {
        write_long_wall(4 * MEGABYTE);
        start_on_pty(control_lines);
        if (HasFatalFailure())
            return;
        caller.send("R");
        ASSERT_TRUE(caller_waits_for(PAGE_PROMPT_END)) << sysop->screen_text();
        caller.send("N");
        ASSERT_TRUE(caller_waits_for(line_marker(100))) << sysop->screen_text();
        // The caller reads no more; the door soon finds the line full.
        read_sysop_only(milliseconds(300));
    }
};

TEST_F(StalledCaller, F10EndsTheRunWithinASecond)
{
    stall_in_display();
    if (HasFatalFailure())
        return;
    auto start = SteadyClock::now();
    sysop->send_key(TerminalKey::F10);
    EXPECT_EQ(door_exit_code(milliseconds(1000 * SLOWDOWN)), 0) << sysop->screen_text();
    EXPECT_LT(SteadyClock::now() - start, milliseconds(1000 * SLOWDOWN));
}

TEST_F(StalledCaller, TheTimeLimitStillEndsTheRun)
{
    stall_in_display();
    if (HasFatalFailure())
        return;
    // Sixty minutes less: the time is up at the next look.
    for (int i = 0; i < 12; ++i)
        sysop->send_key(TerminalKey::F8);
    EXPECT_EQ(door_exit_code(milliseconds(2000 * SLOWDOWN)), 0) << sysop->screen_text();
}

TEST_F(StalledCaller, SighupEndsTheRun)
{
    stall_in_display();
    if (HasFatalFailure())
        return;
    signal_door(SIGHUP);
    EXPECT_EQ(door_exit_code(milliseconds(1000 * SLOWDOWN)), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text(CARRIER_DROPPED)) << sysop->screen_text();
}

// Output that makes no progress for the control file's STALLTIME is a lost
// carrier.
TEST_F(StalledCaller, OutputWithoutProgressForTheStallTimeIsALostCarrier)
{
    stall_in_display("STALLTIME 1\r\n");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(door_exit_code(milliseconds(4000 * SLOWDOWN)), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text(CARRIER_DROPPED)) << sysop->screen_text();
}

// 16 MB of random bytes (every value, so telnet commands of every kind, cut
// anywhere; no Q, so the door does not simply leave) at the menu of a
// handed telnet socket, sent as fast as the door takes them for a few
// seconds while the caller's side reads whatever comes: no crash, no hang,
// no file but the menu's own written, and exit code 0 at the hang-up.
TEST_F(CallerLineRun, RandomBurstAtTheMenuEndsCleanlyAtTheHangUp)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    fcntl(sockets[0], F_SETFD, 0);
    int caller_end = sockets[1];
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/H" + std::to_string(sockets[0])});
    close(sockets[0]);
    std::set<std::string> files_before = node_files();
    std::mt19937 random(13);
    std::string burst(16 * MEGABYTE, '\0');
    for (char& byte : burst) {
        byte = static_cast<char>(random());
        if (byte == 'Q' || byte == 'q')
            byte = 'x';
    }
    fcntl(caller_end, F_SETFL, O_NONBLOCK);
    std::uniform_int_distribution<std::size_t> piece(1, 4096);
    std::size_t sent = 0;
    std::vector<char> discard(65536);
    auto deadline = SteadyClock::now() + std::chrono::seconds(4);
    while (sent < burst.size() && SteadyClock::now() < deadline) {
        pollfd watched{caller_end, POLLIN | POLLOUT, 0};
        poll(&watched, 1, 20);
        while (read(caller_end, discard.data(), discard.size()) > 0) {
        }
        ssize_t written = send(caller_end, burst.data() + sent, std::min(piece(random), burst.size() - sent),
                               MSG_NOSIGNAL);
        if (written > 0)
            sent += static_cast<std::size_t>(written);
        sysop->wait_for_text(NEVER_SENT, milliseconds(0));
    }
    close(caller_end);
    long elapsed = milliseconds_to_exit(milliseconds(5000 * SLOWDOWN));
    EXPECT_GE(elapsed, 0) << "the door did not end at the hang-up";
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_GT(sent, 64 * 1024u) << "the door took too little of the burst";
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
    EXPECT_EQ(node_files(), files_before);
}

}  // namespace
