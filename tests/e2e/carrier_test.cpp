// The caller hangs up: at the menu, half-way through typing a wall line,
// while a long wall is being sent and while the sysop chats with him. Each
// time the door goes back to the BBS with exit code 0, tells the sysop, and
// the walls hold every accepted line whole and nothing of the rest.
#include <filesystem>

#include "tests/e2e/door_node.h"

namespace {

constexpr std::string_view CARRIER_DROPPED = "Carrier Dropped, returning to BBS.";
constexpr int LONG_WALL_LINES = 5000;

// A wall long enough to be still on its way when the caller hangs up.
std::string long_wall()
{
    std::string wall;
    for (int number = 1; number <= LONG_WALL_LINES; ++number)
        wall += "\x1b[1;36mA line of a long wall, number " + std::to_string(number) + "\r\n";
    return wall;
}

class CarrierDrop : public DoorNode {
protected:
    // The caller hangs up; the door must end and say so, and only so.
    void hang_up_and_expect_the_door_to_return()
    {
        caller.hang_up();
        EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
        EXPECT_TRUE(sysop->wait_for_text(CARRIER_DROPPED)) << sysop->screen_text();
        EXPECT_EQ(sysop->screen_text().find("Normal Termination"), std::string::npos)
            << sysop->screen_text();
        EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
    }

    // The walls, last lines and log as the fixture wrote them.
    void expect_files_untouched(const std::string& ansi_wall, const std::string& ascii_wall)
    {
        EXPECT_EQ(node_file(ANSI_WALL), ansi_wall);
        EXPECT_EQ(node_file(ASCII_WALL), ascii_wall);
        EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE}));
    }
};

TEST_F(CarrierDrop, AtTheMenu)
{
    start_caller_at_menu();
    hang_up_and_expect_the_door_to_return();
    expect_files_untouched(dos_lines({EARLIER_ANSI_LINE}), dos_lines({EARLIER_PLAIN_LINE}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({EARLIER_PLAIN_LINE}));
}

TEST_F(CarrierDrop, WhileTypingTheSecondLineKeepsTheFirstWhole)
{
    start_caller_at_menu();
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send("`2First whole line\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?")) << screens(*sysop, caller);
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << screens(*sysop, caller);
    caller.send("Y");
    caller.send("Half a sec");
    ASSERT_TRUE(caller.wait_for_text("   Half a sec")) << screens(*sysop, caller);
    hang_up_and_expect_the_door_to_return();

    EXPECT_EQ(node_file(ANSI_WALL), dos_lines({EARLIER_ANSI_LINE, "\x1b[0;32mFirst whole line"}));
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "First whole line"}));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines({"\x1b[0;32mFirst whole line"}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({"First whole line"}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "JOHN DOE : First whole line"}));
}

TEST_F(CarrierDrop, WhileALongWallIsSent)
{
    std::string wall = long_wall();
    write_file(node_path(ANSI_WALL), wall);
    start_caller_at_menu();
    caller.send("R");
    ASSERT_TRUE(caller.wait_for_text("]on-stop ?")) << screens(*sysop, caller);
    caller.send("N");
    // A few kilobytes in; the rest of the wall is far more than the line's
    // buffers hold, so the door is still sending when the caller hangs up.
    ASSERT_TRUE(caller.wait_for_bytes("number 100\r\n")) << screens(*sysop, caller);
    hang_up_and_expect_the_door_to_return();
    expect_files_untouched(wall, dos_lines({EARLIER_PLAIN_LINE}));
}

TEST_F(CarrierDrop, DuringSysopChat)
{
    start_caller_at_menu();
    sysop->send_key(TerminalKey::F2);
    ASSERT_TRUE(caller.wait_for_text("The SYSOP wants to chat with you.")) << screens(*sysop, caller);
    caller.send("hel");
    ASSERT_TRUE(sysop->wait_for_text("»hel")) << screens(*sysop, caller);
    hang_up_and_expect_the_door_to_return();
    expect_files_untouched(dos_lines({EARLIER_ANSI_LINE}), dos_lines({EARLIER_PLAIN_LINE}));
}

}  // namespace
