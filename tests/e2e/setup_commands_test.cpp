// ruxsetup's commands as a sysop's script runs them: the real binary without
// a terminal, in a real node directory. A node made by init is one the door
// runs on; set and unset change only the keys they name, and a value the
// door would refuse leaves the file as it was.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/door_node.h"
#include "tests/hosts/add_line_run.h"
#include "tests/support/detached_run.h"

namespace {

// Exit code when the words are acceptable but the files are not: a directory that is not empty, or
// a control file that does not exist.
constexpr int FILE_FAILURE = 1;
// Exit code for words that are turned down: an unknown command or key, a bad value or a missing
// argument.
constexpr int REFUSED = 2;

// The environment variable wins over the path compiled in. Only an unset variable falls back; one
// set to an empty string is used as it is.
std::string ruxsetup_binary()
{
    const char* binary = std::getenv("RUXSETUP_BINARY");
    return binary != nullptr ? binary : RUXSETUP_PATH;
}


// Each test gets a fresh fixture and so a directory of its own; no control file passes from one
// test to the next.
class SetupCommands : public ::testing::Test {
protected:
    // The run starts in the test's directory, so relative words such as "node1" or "." and the
    // control files it names are found there.
    DetachedRun ruxsetup(const std::vector<std::string>& words)
    {
        return run_detached(ruxsetup_binary(), words, directory.path());
    }

    TemporaryDirectory directory;
};

TEST_F(SetupCommands, InitMakesANodeTheDoorAddsALineTo)
{
    const DetachedRun run = ruxsetup({"init", "node1"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    const std::string node = directory.file_path("node1");
    // The whole listing is compared, so a file too many fails the test just as a missing one does.
    EXPECT_EQ(directory_entries(node),
              (std::vector<std::string>{"GRAFITTI.ANS", "GRAFITTI.ASC", "LASTLINE.ANS",
                                        "LASTLINE.ASC", "OLDGRAF.ANS", "OLDGRAF.ASC", "RUX.CTL",
                                        "RUXSLAB.DAT", "RUXSLAB.HLP", "RUXSLAB.LOG"}));
    for (std::string_view wall : {LOG_FILE, ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE})
        EXPECT_EQ(read_file(node + "/" + std::string(wall)), "") << wall;
    // Eight lines ending in CR LF: the node directory with its closing slash, then seven files by
    // full path, although init was given only the relative "node1".
    EXPECT_EQ(read_file(node + "/RUXSLAB.DAT"),
              node + "/\r\n" + node + "/RUXSLAB.LOG\r\n" + node + "/GRAFITTI.ANS\r\n" + node +
                  "/GRAFITTI.ASC\r\n" + node + "/LASTLINE.ANS\r\n" + node + "/LASTLINE.ASC\r\n" +
                  node + "/OLDGRAF.ANS\r\n" + node + "/OLDGRAF.ASC\r\n");

    PtyTerminal sysop(ruxslab_binary(), {"/L"}, node);
    ASSERT_TRUE(sysop.wait_for_text("Please enter your name", START_TIMEOUT))
        << sysop.screen_text();
    // Enter alone leaves the name blank, which the logon accepts and goes on to the menu.
    sysop.send("\r");
    ASSERT_TRUE(sysop.wait_for_text(MENU_LAST_ENTRY)) << sysop.screen_text();
    add_line_and_quit(sysop, "First on the new node", "First on the new node");
    // The door has to end before the wall is read, so that the line is looked for in the finished
    // file.
    EXPECT_EQ(sysop.wait_for_exit(), 0) << sysop.screen_text();
    EXPECT_NE(read_file(node + "/GRAFITTI.ASC").find("First on the new node"), std::string::npos);
}

// One file is enough to make init refuse. The message names the directory in full although the
// word given was ".".
TEST_F(SetupCommands, InitFillsOnlyANewOrEmptyDirectory)
{
    write_file(directory.file_path("RUX.CTL"), "BBSTYPE DOOR32\r\n");
    const DetachedRun run = ruxsetup({"init", "."});
    EXPECT_EQ(run.exit_code, FILE_FAILURE);
    EXPECT_EQ(run.standard_error, "ruxsetup: init: " + directory.path() + "/: not empty\n");
    EXPECT_EQ(directory_entries(directory.path()), std::vector<std::string>{"RUX.CTL"});
}

TEST_F(SetupCommands, SetAndUnsetChangeOnlyTheKeysTheyName)
{
    // The sample holds a comment, a flag without a value, a key given twice and a file name in
    // lower case, which /M 2 has to find.
    write_file(directory.file_path("rux2.ctl"),
               "; node 2\r\nBBSTYPE QUICK\r\nDEVICE2 /dev/ttyS1\r\nFOSSIL\r\nMAXTIME 30\r\n"
               "MAXTIME 40\r\n");
    struct Step {
        std::vector<std::string> words;
        std::string_view file;
    };
    // The steps build on each other, and each text is the whole file afterwards. In the first,
    // bbstype matches BBSTYPE and keeps the file's spelling of the key, FOSSIL n removes its line,
    // the two MAXTIME lines become a single 60, and new keys go to the end in the order given. In
    // the second, NOSUCHKEY is no error. In the third, the flag Mono y is written as the bare key.
    const Step steps[] = {
        {{"set", "/M", "2", "bbstype", "door32", "DEVICE1", "fd:5", "maxtime", "60", "FOSSIL",
          "n", "PORT3", "03E8 15", "SYSOPLAST", "Mc Doe"},
         "; node 2\r\nBBSTYPE door32\r\nDEVICE2 /dev/ttyS1\r\nMAXTIME 60\r\nDEVICE1 fd:5\r\n"
         "PORT3 03E8 15\r\nSYSOPLAST Mc Doe\r\n"},
        {{"unset", "/M2", "device2", "PORT3", "NOSUCHKEY"},
         "; node 2\r\nBBSTYPE door32\r\nMAXTIME 60\r\nDEVICE1 fd:5\r\nSYSOPLAST Mc Doe\r\n"},
        {{"set", "/M2", "Mono", "y"},
         "; node 2\r\nBBSTYPE door32\r\nMAXTIME 60\r\nDEVICE1 fd:5\r\nSYSOPLAST Mc Doe\r\n"
         "Mono\r\n"},
    };
    for (const Step& step : steps) {
        // The trace reads the fourth word, so a new step needs at least four.
        SCOPED_TRACE(step.words.front() + " " + step.words[3]);
        const DetachedRun run = ruxsetup(step.words);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_EQ(read_file(directory.file_path("rux2.ctl")), step.file);
    }
    const DetachedRun show = ruxsetup({"show", "/M", "2"});
    EXPECT_EQ(show.exit_code, 0) << show.standard_error;
    // Show gives the settings rather than the file's text: the comment is gone, lines end in LF,
    // and the bare Mono appears as MONO Y.
    EXPECT_EQ(show.standard_output,
              "BBSTYPE door32\nMAXTIME 60\nDEVICE1 fd:5\nSYSOPLAST Mc Doe\nMONO Y\n");
    // No backup, temporary file or second spelling of the name is left behind.
    EXPECT_EQ(directory_entries(directory.path()), std::vector<std::string>{"rux2.ctl"});
}

// A value the door would refuse, a key it does not read or a bad command
// line: exit code 2, the reason (with what the door takes), nothing written.
TEST_F(SetupCommands, RefusedWordsLeaveTheFileAsItWas)
{
    const std::string file = "BBSTYPE DOORSYS\r\nMAXTIME 30\r\n";
    write_file(directory.file_path("rux.ctl"), file);
    struct Refusal {
        std::vector<std::string> words;
        std::string_view message;
    };
    // The first case puts a good MAXTIME before the bad BBSTYPE: the file may not take the 45
    // either, so one bad pair stops the whole command.
    const Refusal refusals[] = {
        {{"set", "MAXTIME", "45", "BBSTYPE", "FOOBAR"},
         "ruxsetup: set: BBSTYPE FOOBAR: not one of LOCAL, QUICK, PCB12, WWIV, PCB15, RBBS, "
         "PHOENIX, CALLINFO, PCB14, WC30, DOORSYS, SPITFIRE, 2AM, TRIBBS, DOOR32\n"},
        {{"set", "COMPORT", "7"}, "ruxsetup: set: COMPORT 7: not a number from 1 to 4\n"},
        {{"set", "STATUS", "maybe"}, "ruxsetup: set: STATUS maybe: not one of ON, OFF\n"},
        {{"set", "FTNADDRESS", "21:1"},
         "ruxsetup: set: FTNADDRESS 21:1: FTNADDRESS is not an address like 21:1/100.1\n"},
        {{"set", "MAXTMIE", "45"}, "ruxsetup: set: MAXTMIE: not a key the door reads\n"},
        {{"set", "MAXTIME"}, "ruxsetup: set: takes pairs of KEY VALUE\nusage: ruxsetup\n"},
        {{"show", "/M"}, "ruxsetup: show: /M needs a node\nusage: ruxsetup\n"},
        {{"frobnicate"}, "ruxsetup: unknown command frobnicate\nusage: ruxsetup\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.words.back());
        const DetachedRun run = ruxsetup(refusal.words);
        EXPECT_EQ(run.exit_code, REFUSED);
        // Only the start is compared, since the usage text may go on after its first line.
        EXPECT_TRUE(run.standard_error.starts_with(refusal.message)) << run.standard_error;
        EXPECT_EQ(run.standard_output, "");
        EXPECT_EQ(read_file(directory.file_path("rux.ctl")), file);
    }
    EXPECT_EQ(directory_entries(directory.path()), std::vector<std::string>{"rux.ctl"});
}

// FTN keys one at a time: each is set, and while the wall lacks a key the
// door needs, that is told as the door would tell it.
TEST_F(SetupCommands, SetTellsWhileTheFtnKeysLeaveTheWallOff)
{
    // There is no rux.ctl yet, so this set creates it. The missing key is only a warning: the exit
    // code stays 0 and FTNAREA is kept for the next run.
    const DetachedRun area = ruxsetup({"set", "FTNAREA", "FSX_DAT"});
    EXPECT_EQ(area.exit_code, 0);
    EXPECT_EQ(area.standard_error,
              "ruxsetup: set: rux.ctl: the InterBBS wall stays off: FTNADDRESS is missing\n");
    const DetachedRun rest = ruxsetup({"set", "FTNADDRESS", "21:1/100.1", "FTNUPLINK", "21:1/100",
                                       "FTNTOSS", "in", "FTNOUTBOUND", "out", "FTNSOURCE", "Board"});
    EXPECT_EQ(rest.exit_code, 0);
    EXPECT_EQ(rest.standard_error, "");
    EXPECT_EQ(read_file(directory.file_path("rux.ctl")),
              "FTNAREA FSX_DAT\r\nFTNADDRESS 21:1/100.1\r\nFTNUPLINK 21:1/100\r\nFTNTOSS in\r\n"
              "FTNOUTBOUND out\r\nFTNSOURCE Board\r\n");
}

// The words are in order and only the file is missing, hence FILE_FAILURE and not REFUSED; /M3
// leads to rux3.ctl.
TEST_F(SetupCommands, ShowOfANodeWithoutAControlFileFails)
{
    const DetachedRun run = ruxsetup({"show", "/M3"});
    EXPECT_EQ(run.exit_code, FILE_FAILURE);
    EXPECT_EQ(run.standard_error, "ruxsetup: show: rux3.ctl: no such control file\n");
}

}  // namespace
