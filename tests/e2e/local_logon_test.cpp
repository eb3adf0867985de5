// The sysop runs the door at the console with /L although the node is set
// up for a BBS: the local logon box, the name typed, the menu, Quit; nothing
// ever goes down the caller's line.
#include <filesystem>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;

class LocalLogon : public DoorNode {};

TEST_F(LocalLogon, BoxPromptNameMenuAndQuit)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_door({"/L"});
    ASSERT_TRUE(sysop->wait_for_text("┌───────────────────────────────┐\n"
                                     "│          Local Logon          │\n"
                                     "└───────────────────────────────┘\n"
                                     "\n"
                                     "Please enter your name below (or leave blank for Sam "
                                     "Sysop):\n>",
                                     START_TIMEOUT))
        << sysop->screen_text();
    sysop->send("barney rubble\r");
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text(TITLE_TEXT));
    // The status line goes out after the menu, perhaps in a later read.
    EXPECT_TRUE(wait_until([&] { return sysop->screen_lines()[STATUS_ROW - 1].starts_with("BARNEY RUBBLE "); }))
        << sysop->screen_text();

    sysop->send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text("Normal Termination")) << sysop->screen_text();
    EXPECT_EQ(caller.received(), "");
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

}  // namespace
