// The sysop runs Configure Nodes on a node whose control file has the keys
// a Linux node needs (DEVICE1, TELNET OFF, MAXTIME), then the BBS starts
// the door with it: the caller's line and the time cap are still there.
#include <cstdlib>

#include "tests/e2e/door_node.h"

namespace {

class ConfigureNode : public DoorNode {};

TEST_F(ConfigureNode, KeepsTheLinuxKeysTheDoorThenRunsWith)
{
    write_control_file("QUICK", "TELNET OFF\r\nMAXTIME 30\r\n");
    const char* ruxsetup = std::getenv("RUXSETUP_BINARY");
    ASSERT_NE(ruxsetup, nullptr);
    PtyTerminal setup(ruxsetup, {}, node.path());
    ASSERT_TRUE(setup.wait_for_text("[Q] Quit")) << setup.screen_text();
    setup.send("cL\r");
    ASSERT_TRUE(setup.wait_for_text("Enter Sysop First Name")) << setup.screen_text();
    setup.send("Sam\rSysop\rThe Demo Board\rDOORSYS\r\rnn\r\rnn");
    ASSERT_TRUE(setup.wait_for_text("Enter Caller's Line")) << setup.screen_text();
    setup.send(caller.device() + "\r");
    ASSERT_TRUE(setup.wait_for_text("Telnet? Y/N")) << setup.screen_text();
    setup.send("n");
    ASSERT_TRUE(setup.wait_for_text("Linux keys? Y/N")) << setup.screen_text();
    setup.send("n");
    ASSERT_TRUE(setup.wait_for_text("[Q] Quit")) << setup.screen_text();
    setup.send("q");
    ASSERT_EQ(setup.wait_for_exit(), 0) << setup.screen_text();
    EXPECT_EQ(node_file("RUX.CTL"),
              dos_lines({"; written by the sysop for node 1", "BBSTYPE DOORSYS", "SYSOPFIRST Sam",
                         "SYSOPLAST Sysop", "BBSNAME The Demo Board", "DEVICE1 " + caller.device(),
                         "TELNET OFF", "MAXTIME 30"}));

    write_drop_file(door_sys("John Doe", 60));
    start_door();
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    // The status line goes out after the menu, perhaps in a later read.
    std::string status_row;
    EXPECT_TRUE(wait_until([&] {
        status_row = sysop->screen_lines().back();
        return status_row.ends_with("30:00") || status_row.find(" 29:5") != std::string::npos;
    })) << status_row;
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
}

}  // namespace
