// The door on its standard input and output: a pseudo-terminal that the BBS
// relays to the caller, left in its own cooked, echoing mode. The caller's
// keys must reach the door one by one and be echoed once, by the door, and
// the terminal must be given back in the mode it had.
#include <string>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"

namespace {

const std::string LINE_TYPED = "Typed key by key";

// How many times a text stands on the screen.
std::size_t times_shown(const std::string& screen, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
        ++count;
    return count;
}

// A drop file written with LF alone.
DropFile with_unix_line_ends(DropFile drop_file)
{
    std::string text;
    for (char byte : drop_file.contents)
        if (byte != '\r')
            text.push_back(byte);
    return {drop_file.name, text};
}

class StdioHost : public BbsHost {
protected:
    // The caller is the door's own terminal.
    PtyTerminal& caller_terminal() { return *sysop; }

    void expect_line_on_the_wall(std::string_view log_name)
    {
        EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, LINE_TYPED}));
        EXPECT_EQ(node_file(LOG_FILE),
                  dos_lines({EARLIER_LOG_LINE, std::string(log_name) + " : " + LINE_TYPED}));
    }
};

TEST_F(StdioHost, KeysArriveOneByOneEchoedOnceAndTheTerminalIsGivenBack)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/Hstdio"});
    ASSERT_TRUE(caller_terminal().wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
        << caller_terminal().screen_text();

    caller_terminal().send("A");  // no Enter: a cooked terminal would hold it
    ASSERT_TRUE(caller_terminal().wait_for_text("Enter your line"))
        << caller_terminal().screen_text();
    caller_terminal().send(LINE_TYPED);
    ASSERT_TRUE(caller_terminal().wait_for_text(LINE_TYPED)) << caller_terminal().screen_text();
    EXPECT_EQ(times_shown(caller_terminal().screen_text(), LINE_TYPED), 1u)
        << caller_terminal().screen_text();
    EXPECT_EQ(caller_terminal().screen_text().find("TTyy"), std::string::npos);
    caller_terminal().send("\r");
    ASSERT_TRUE(caller_terminal().wait_for_text("Is this Okay?"))
        << caller_terminal().screen_text();
    caller_terminal().send("YNQ");

    EXPECT_EQ(door_exit_code(), 0) << caller_terminal().screen_text();
    expect_line_on_the_wall("JOHN DOE");
    EXPECT_FALSE(terminal_modes_before().empty());
    EXPECT_EQ(terminal_modes_after(), terminal_modes_before());
}

TEST_F(StdioHost, TheSysopsScreenNeverReachesACallerOnTheSameTerminal)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/Hstdio"});
    ASSERT_TRUE(caller_terminal().wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
        << caller_terminal().screen_text();
    caller_terminal().send("Q");
    EXPECT_EQ(door_exit_code(), 0) << caller_terminal().screen_text();

    // The local screen's lines and the status line are the sysop's only, and
    // the terminal never gets the full-screen set-up of the local console.
    const std::string& bytes = caller_terminal().output();
    EXPECT_EQ(bytes.find("Opening \"DOOR.SYS\"."), std::string::npos);
    EXPECT_EQ(bytes.find("Rux Slab - Version 2.00 - Node"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[?1049h"), std::string::npos);
}

struct StdioDropFile {
    const char* name;
    std::string_view bbs_type;
    DropFile (*drop_file)();
    std::string_view log_name;
};

const StdioDropFile STDIO_DROP_FILES[] = {
    {"Door32SysCommType0", "DOOR32",
     [] {
         return DropFile{"DOOR32.SYS", dos_lines({"0", "0", "38400", "The Demo Board 1.0", "17",
                                                   "John Doe", "Johnny B", "100", "60", "1", "1"})};
     },
     "JOHNNY B"},
    {"DoorSysWithLineFeedsOnly", "DOORSYS",
     [] { return with_unix_line_ends(door_sys("Mary Smith", 60)); }, "MARY SMITH"},
    {"Dorinfo1DefWithLineFeedsOnly", "QUICK",
     [] { return with_unix_line_ends(dorinfo_def(1, "Fred", "Jones", 1)); }, "FRED JONES"},
};

class StdioDropFiles : public StdioHost, public ::testing::WithParamInterface<StdioDropFile> {};

TEST_P(StdioDropFiles, CallerAddsALineAndQuits)
{
    write_control_file(GetParam().bbs_type);
    write_drop_file(GetParam().drop_file());
    start_bbs_door({"/Hstdio"});
    ASSERT_TRUE(caller_terminal().wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
        << caller_terminal().screen_text();
    add_line_and_quit(caller_terminal(), LINE_TYPED, LINE_TYPED);
    EXPECT_EQ(door_exit_code(), 0) << caller_terminal().screen_text();
    expect_line_on_the_wall(GetParam().log_name);
    EXPECT_EQ(terminal_modes_after(), terminal_modes_before());
}

INSTANTIATE_TEST_SUITE_P(LinuxPackages, StdioDropFiles, ::testing::ValuesIn(STDIO_DROP_FILES),
                         [](const ::testing::TestParamInfo<StdioDropFile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
