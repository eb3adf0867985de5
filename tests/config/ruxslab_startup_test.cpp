// The door's start-up as the sysop sees it: the real ruxslab on a
// pseudo-terminal, configured by a control file, reading a drop file or
// logging the sysop on locally.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/pty_terminal.h"
#include "tests/support/temp_directory.h"

namespace {

// Each test runs the program as a separate process in a directory of its own, so nothing but the
// files written there and the parameters configures it.
class RuxslabStartup : public ::testing::Test {
protected:
    // The door started in the temporary directory with the parameters.
    PtyTerminal start_door(const std::vector<std::string>& parameters)
    {
        // The environment variable lets the build name the binary to test; without it the plain
        // name is used.
        const char* binary = std::getenv("RUXSLAB_BINARY");
        return PtyTerminal(binary ? binary : "ruxslab", parameters, directory.path());
    }

    // A terminal is a local variable of its test and is gone before this member, so the directory
    // outlasts the door that works in it.
    TemporaryDirectory directory;
};

TEST_F(RuxslabStartup, MissingControlFileEndsWithRuntimeError104)
{
    PtyTerminal door = start_door({"/M7"});
    EXPECT_TRUE(door.wait_for_text("ERROR: Configuration file, RUX7.CTL, is missing!"))
        << door.screen_text();
    EXPECT_EQ(door.wait_for_exit(), 104);
}

TEST_F(RuxslabStartup, MissingDropFileEndsNormallyAfterItsError)
{
    // The name is in lower case and the line ends in CR LF; the door must accept both to get as
    // far as the drop file.
    write_file(directory.file_path("rux.ctl"), "BBSTYPE DOORSYS\r\n");
    PtyTerminal door = start_door({});
    EXPECT_TRUE(door.wait_for_text("Opening \"DOOR.SYS\".\nERROR: Cannot load DOOR.SYS"))
        << door.screen_text();
    EXPECT_EQ(door.wait_for_exit(), 0);
}

TEST_F(RuxslabStartup, MissingDoor32SysEndsNormallyAfterItsError)
{
    write_file(directory.file_path("rux.ctl"), "BBSTYPE DOOR32\n");
    PtyTerminal door = start_door({"/Hstdio"});
    EXPECT_TRUE(door.wait_for_text("Opening \"DOOR32.SYS\".\nERROR: Cannot load DOOR32.SYS"))
        << door.screen_text();
    EXPECT_EQ(door.wait_for_exit(), 0);
}

// On the sysop's terminal each error line is followed by what he needs to
// put it right, in the form Unix tools use.
TEST_F(RuxslabStartup, ErrorLinesAreFollowedByTheirDetail)
{
    struct StartUpError {
        std::string control_file;
        std::vector<std::string> parameters;
        std::string shown;
        int exit_code;
    };
    // The texts stop at the slash that begins a path, as the temporary directory's name changes
    // from run to run. Only the missing control file ends with 104; the other errors end the door
    // with 0.
    const StartUpError cases[] = {
        {"BBSTYPE FOOBAR\r\n", {}, "ERROR: Invalid parameter\nruxslab: BBSTYPE FOOBAR in /", 0},
        {"BBSTYPE DOORSYS\r\n",
         {"/N0"},
         "ERROR: Invalid parameter\nruxslab: /N0: the node number is a whole number from 1 to 255",
         0},
        {"BBSTYPE LOCAL\r\n",
         {"/Hstdio"},
         "ERROR: /H and a local run contradict each other\nruxslab: /H names the caller's line "
         "(stdio), but /",
         0},
        {"BBSTYPE DOORSYS\r\n", {}, "ERROR: Cannot load DOOR.SYS\nruxslab: opening /", 0},
        {"", {"/M7"}, "ERROR: Configuration file, RUX7.CTL, is missing!\nruxslab: neither /", 104},
    };
    for (const StartUpError& entry : cases) {
        SCOPED_TRACE(entry.shown);
        // Takes away the file of the case before. The last case writes none and relies on there
        // being no control file at all.
        std::filesystem::remove(directory.file_path("RUX.CTL"));
        if (!entry.control_file.empty())
            write_file(directory.file_path("RUX.CTL"), entry.control_file);
        PtyTerminal door = start_door(entry.parameters);
        EXPECT_TRUE(door.wait_for_text(entry.shown)) << door.screen_text();
        EXPECT_EQ(door.wait_for_exit(), entry.exit_code);
    }
}

TEST_F(RuxslabStartup, LocalLogonAsksForTheName)
{
    write_file(directory.file_path("RUX.CTL"),
               "BBSTYPE DOORSYS\r\nSYSOPFIRST Sam\r\nSYSOPLAST Sysop\r\n");
    // /L wins over the BBSTYPE line: no DOOR.SYS exists here, and the door still asks for a name
    // instead of reporting the missing file.
    PtyTerminal door = start_door({"2", "/L"});
    // Without the logon box there is nobody to answer the keys, so the test stops here. The frame
    // arrives as UTF-8.
    ASSERT_TRUE(door.wait_for_text("│          Local Logon          │")) << door.screen_text();
    EXPECT_TRUE(door.wait_for_text("┌───────────────────────────────┐"));
    EXPECT_TRUE(door.wait_for_text("Please enter your name below (or leave blank for Sam Sysop):\n>"));
    // Sent only after the prompt has been seen, so the keys answer the question they are meant
    // for.
    door.send("jo\r");
    EXPECT_TRUE(door.wait_for_text(">jo\nPlease enter your last name:\n>")) << door.screen_text();
    door.send("bloggs\r");
    EXPECT_EQ(door.wait_for_exit(), 0);
}

}  // namespace
