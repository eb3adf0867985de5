// The BBS's word that the caller has gone: SIGHUP, then SIGTERM a few
// seconds later. Either alone ends the door through its carrier-loss path
// and its exit handlers, with exit code 0: every line already accepted is on
// the walls whole, the one being typed is absent, and a terminal the door
// runs on is given back in its own mode. In a local run the signal ends the
// run at the next key wait.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"

namespace {

constexpr std::string_view CARRIER_DROPPED = "Carrier Dropped, returning to BBS.";
constexpr int STRESS_ROUNDS = 40;
// A reply to the RIP query that is none: it ends the door's wait for one.
constexpr std::string_view NO_RIP_REPLY = "..............";
constexpr auto SIGNAL_LOOP_LIMIT = std::chrono::seconds(10);
constexpr auto SIGNAL_PACE = std::chrono::microseconds(20);

std::string signal_name(const ::testing::TestParamInfo<int>& info)
{
    return info.param == SIGHUP ? "SIGHUP" : "SIGTERM";
}

class HangUpSignal : public BbsHost, public ::testing::WithParamInterface<int> {};

TEST_P(HangUpSignal, InTheAddLineDialogueKeepsTheAcceptedLineWhole)
{
    int socket = hand_over_socket(true);
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/H" + std::to_string(socket)});
    ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    type_line(*client, "`2First whole line", "First whole line");
    client->send("\r");
    ASSERT_TRUE(client->wait_for_text("Is this Okay?"));
    client->send("Y");
    ASSERT_TRUE(client->wait_for_text("Add Another Line?"));
    client->send("Y");
    client->send("Half a sec");
    ASSERT_TRUE(client->wait_for_text("Half a sec")) << client->data();
    ASSERT_TRUE(sysop->wait_for_text("   Half a sec")) << sysop->screen_text();

    signal_door(GetParam());
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text(CARRIER_DROPPED)) << sysop->screen_text();
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
    EXPECT_EQ(node_file(ANSI_WALL), dos_lines({EARLIER_ANSI_LINE, "\x1b[0;32mFirst whole line"}));
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "First whole line"}));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines({"\x1b[0;32mFirst whole line"}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({"First whole line"}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "JOHN DOE : First whole line"}));
}

TEST_P(HangUpSignal, OnStdioGivesTheTerminalBack)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/Hstdio"});
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    signal_door(GetParam());
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_FALSE(terminal_modes_before().empty());
    EXPECT_EQ(terminal_modes_after(), terminal_modes_before());
}

TEST_P(HangUpSignal, InALocalRunEndsItAtTheKeyWait)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/L"});
    ASSERT_TRUE(sysop->wait_for_text("Please enter your name below", START_TIMEOUT))
        << sysop->screen_text();
    sysop->send("\r");
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    signal_door(GetParam());
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text("Normal Termination")) << sysop->screen_text();
    EXPECT_EQ(terminal_modes_after(), terminal_modes_before());
}

// Sends the signal at the door every few microseconds until the door has
// gone (a steady flood with no pause would only starve the door).
void signal_until_gone(pid_t door, int signal_number)
{
    auto now = std::chrono::steady_clock::now();
    auto deadline = now + SIGNAL_LOOP_LIMIT;
    while (kill(door, signal_number) == 0 && now < deadline) {
        auto next = now + SIGNAL_PACE;
        while ((now = std::chrono::steady_clock::now()) < next) {
        }
    }
}

using HangUpWhileEnding = BbsHost;

TEST_F(HangUpWhileEnding, SighupInALoopAfterQuitLeavesExitCode0AndTheWallsWhole)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    std::vector<std::string> plain_lines = {std::string(EARLIER_PLAIN_LINE)};
    std::vector<std::string> log_lines = {std::string(EARLIER_LOG_LINE)};
    for (int round = 1; round <= STRESS_ROUNDS; ++round) {
        std::filesystem::remove(node_path("door.pid"));
        int socket = hand_over_socket(true);
        client->send(NO_RIP_REPLY);
        start_bbs_door({"/H" + std::to_string(socket)});
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << client->data();
        std::string line = "Round " + std::to_string(round) + " was here";
        add_line_and_quit(*client, line, line);
        signal_until_gone(door_pid(), SIGHUP);
        ASSERT_EQ(door_exit_code(), 0) << "round " << round << "\n" << sysop->screen_text();
        plain_lines.push_back(line);
        log_lines.push_back("JOHN DOE : " + line);
    }
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({plain_lines.begin(), plain_lines.end()}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({log_lines.begin(), log_lines.end()}));
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

INSTANTIATE_TEST_SUITE_P(BbsHangUp, HangUpSignal, ::testing::Values(SIGHUP, SIGTERM), signal_name);

}  // namespace
