// The sysop's screen as the terminal shows it: a time left of four digits
// that never scrolls the screen, the last screen and its cursor kept after
// the run for what the shell prints next, a terminal smaller than the
// screen, and a terminal type that cannot be used.
#include <chrono>
#include <thread>

#include "tests/e2e/door_node.h"

namespace {

constexpr std::string_view SHELL = "/bin/sh";
constexpr std::string_view SHELL_LINE = "The shell goes on";

class SysopScreen : public DoorNode {
protected:
    // The door under a shell that runs the commands after it; a DOOR.SYS
    // caller with the minutes, on a terminal of the size.
    void start_under_shell(std::string_view after_door, int minutes = 60,
                           std::string_view control_lines = "",
                           const std::vector<std::string>& environment = {},
                           TerminalSize size = {})
    {
        write_control_file("DOORSYS", control_lines);
        write_drop_file(door_sys("John Doe", minutes));
        std::string command = "\"$0\" \"$@\"" + std::string(after_door);
        sysop = std::make_unique<PtyTerminal>(
            std::string(SHELL),
            std::vector<std::string>{"-c", command, ruxslab_binary(), "/P" + drop_directory},
            node.path(), environment, size);
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    }
};

// MAXTIME above 999 with a drop file that grants it.
TEST_F(SysopScreen, FourDigitTimeLeftNeverScrollsTheScreen)
{
    start_under_shell("", 1200, "MAXTIME 1500\r\n");
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    ASSERT_TRUE(sysop->wait_for_text("1199:5")) << sysop->screen_text();
    std::vector<std::string> before = sysop->screen_lines();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::vector<std::string> after = sysop->screen_lines();
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.end() - 1),
              std::vector<std::string>(before.begin(), before.end() - 1))
        << sysop->screen_text();
    EXPECT_TRUE(after.back().starts_with("JOHN DOE")) << after.back();
    EXPECT_LE(after.back().size(), 79u) << after.back();
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
}

// The shell's next line follows "Normal Termination"; nothing scrolls away
// and the status row stays.
TEST_F(SysopScreen, LastScreenAndCursorStayAfterTheRun)
{
    start_under_shell("; echo '" + std::string(SHELL_LINE) + "'");
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    std::string first_row = sysop->screen_lines().front();
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    std::vector<std::string> lines = sysop->screen_lines();
    ScreenPlace ended = find_on_screen(lines, "Normal Termination");
    ASSERT_NE(ended.row, 0) << sysop->screen_text();
    ScreenPlace shell_line = find_on_screen(lines, SHELL_LINE);
    EXPECT_EQ(shell_line.column, 1) << sysop->screen_text();
    EXPECT_EQ(shell_line.row, ended.row + 1) << sysop->screen_text();
    EXPECT_EQ(sysop->cursor(), (TerminalPlace{1, ended.row + 2}));
    EXPECT_EQ(lines.front(), first_row);
    EXPECT_TRUE(lines.back().starts_with("JOHN DOE")) << sysop->screen_text();
}

TEST_F(SysopScreen, SmallTerminalKeepsTheStatusLineAndSaysSo)
{
    const std::string notice = "This terminal is 60x20, smaller than the 80x25 screen";
    start_under_shell(" 2>stderr.txt", 60, "", {}, {20, 60});
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    std::vector<std::string> lines = sysop->screen_lines();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_TRUE(lines[19].starts_with("JOHN DOE")) << sysop->screen_text();
    EXPECT_TRUE(lines[18].starts_with(notice)) << sysop->screen_text();
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_NE(read_file(node_path("stderr.txt")).find("ruxslab: " + notice), std::string::npos)
        << read_file(node_path("stderr.txt"));
}

TEST_F(SysopScreen, UnusableTerminalTypeIsNamedAndTheRunGoesOnHeadless)
{
    start_under_shell("", 60, "", {"TERM=no-such-terminal"});
    EXPECT_TRUE(
        sysop->wait_for_text("Terminal type \"no-such-terminal\" cannot be used: no local screen."))
        << sysop->screen_text();
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
}

}  // namespace
