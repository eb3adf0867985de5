// The BBS's word that the caller has gone: SIGHUP, then SIGTERM a few
// seconds later. Either alone ends the door through its carrier-loss path
// and its exit handlers, with exit code 0: every line already accepted is on
// the walls whole, the one being typed is absent, and a terminal the door
// runs on is given back in its own mode. In a local run the signal ends the
// run at the next key wait.
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"

namespace {

constexpr std::string_view CARRIER_DROPPED = "Carrier Dropped, returning to BBS.";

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

INSTANTIATE_TEST_SUITE_P(BbsHangUp, HangUpSignal, ::testing::Values(SIGHUP, SIGTERM), signal_name);

}  // namespace
