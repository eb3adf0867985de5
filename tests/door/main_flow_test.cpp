// Tests of the whole door run in-process on a local demo-like node: the local
// logon, the title and menu screen, the menu keys in both cases, the display
// screens with the file that suits the caller's terminal, and adding a line
// from the menu.
#include "door/main_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/wall.h"
#include "platform/process/process.h"
#include "tests/door/door_test_support.h"

namespace {

using door_test::Screen;
using door_test::ScriptStep;
using door_test::trimmed;

// The scripted keys wait for these two texts, so they must match the screen letter for letter,
// case included.
constexpr const char* LOGON_PROMPT = "Please enter your name below";
constexpr const char* MENU_HEADING = "What would you like to do?";

// Each test describes a visit as steps of awaited text and keys. The fake host types them while
// run_door executes the whole program, and the test then checks the snapshots, the last screen,
// the exit code and the node's files.
class MainFlow : public door_test::DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        // The local logon takes the caller's name from here; it later appears in the wall log as
        // SAM SYSOP.
        make_node_file("RUX.CTL", "BBSTYPE LOCAL\r\nSYSOPFIRST Sam\r\nSYSOPLAST Sysop\r\n");
        // The first line, the door directory, is empty. OLD.ANS and OLD.ASC are listed but not
        // created, which the test of the missing old wall relies on.
        make_node_file("RUXSLAB.DAT",
                       "\r\nWALL.LOG\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\nLAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n");
        // The ANSI and plain files hold different words, so a screen tells which of the two was
        // read.
        make_node_file("WALL.ANS", "\x1b[1;33mansi wall line\r\n");
        make_node_file("WALL.ASC", "plain wall line\r\n");
        make_node_file("WALL.LOG", "");
        make_node_file("LAST.ANS", "\x1b[0;32mansi last line\r\n");
        make_node_file("LAST.ASC", "plain last line\r\n");
        make_node_file("RUXSLAB.HLP", "help text\r\n");
    }
    void TearDown() override
    {
        // reset_door_globals does not cover these two, so they are cleared here to keep them out
        // of the next test.
        wall_paths = {};
        caller_full_name.clear();
        DoorTest::TearDown();
    }

    // Runs the door with the given parameters: the sysop logs on with Enter,
    // then the steps are typed; answers the exit code.
    int run_door(std::vector<ScriptStep> steps, std::vector<std::string> parameters = {})
    {
        // The logon becomes step 0, so snapshots[0] is the logon screen and the caller's own steps
        // start at snapshots[1].
        steps.insert(steps.begin(), ScriptStep{LOGON_PROMPT, "\r"});
        script(std::move(steps));
        std::vector<std::string> words = {"ruxslab"};
        words.insert(words.end(), parameters.begin(), parameters.end());
        std::vector<char*> argv;
        // argv points into the strings of words, so words must be complete before this loop and
        // must not grow afterwards.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // The closing null pointer is not counted in the argument count passed below.
        argv.push_back(nullptr);
        const int code = run_program(static_cast<int>(words.size()), argv.data(), [this] {
            // Snapshots are taken before keys are typed, so none can show what the last key led
            // to. The handler catches that screen as the run ends.
            install_exit_handler([this] { last_screen = door_test::screen_rows(); });
            ruxslab_main_flow();
        });
        // Steps left over mean that the door ended before it reached the screen they were waiting
        // for.
        EXPECT_TRUE(pending.empty()) << "script not used up";
        return code;
    }

    // Searches row by row, so a text that runs over a row end is not found.
    static bool shows(const Screen& screen, std::string_view text)
    {
        for (const std::string& row : screen) {
            if (row.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Screen last_screen;
};

TEST_F(MainFlow, TitleAndMenuScreen)
{
    ASSERT_EQ(run_door({{MENU_HEADING, "q"}}), 0);
    const Screen& menu = snapshots.at(1);
    const std::string border = "                 **************************************************";
    const std::string expected[] = {
        "",
        border,
        "                 *             Rux-Slab Grafitti Wall             *",
        "                 *                  Version 2.00                  *",
        "                 *                                                *",
        border,
        "",
        "",
        "                    What would you like to do?",
        "",
        "                     [A]    -    Add a Line",
        "                     [R]    -    Read Grafitti",
        "                     [L]    -    Read Last Line",
        "                     [I]    -    Instructions",
        "                     [O]    -    Read Old Grafitti",
        "                     [Q]    -    Quit",
        "",
        "",
    };
    // Compares the first 18 rows only; what stands below them is not checked here.
    for (std::size_t row = 0; row < std::size(expected); ++row) {
        EXPECT_EQ(trimmed(menu[row]), expected[row]) << "row " << row + 1;
    }
    // Snapshots keep text without colours, so the attributes come from the console after the run.
    // The cells are the first star of the border, the R of Rux-Slab and the V of Version.
    EXPECT_EQ(console_screen().at(18, 2).attribute & 0x0F, 12);
    EXPECT_EQ(console_screen().at(32, 3).attribute & 0x0F, 11);
    EXPECT_EQ(console_screen().at(37, 4).attribute & 0x0F, 3);
    EXPECT_TRUE(shows(last_screen, "Normal Termination"));
}

TEST_F(MainFlow, QuitInEitherCaseEndsWithExitCodeZero)
{
    for (const char* quit : {"q", "Q"}) {
        // Both runs append to the same list, so it is emptied to let the count of two, logon and
        // menu, hold for each run.
        snapshots.clear();
        EXPECT_EQ(run_door({{MENU_HEADING, quit}}), 0) << quit;
        EXPECT_EQ(snapshots.size(), 2u) << quit;
    }
    EXPECT_EQ(node_file("WALL.LOG"), "");
}

TEST_F(MainFlow, KeyThatIsNoChoiceDrawsTheMenuAgain)
{
    // Neither X nor Enter is a choice. With the logon this gives four snapshots, of which 1 to 3
    // are the menu and must be alike.
    ASSERT_EQ(run_door({{MENU_HEADING, "X"}, {MENU_HEADING, "\r"}, {MENU_HEADING, "q"}}), 0);
    ASSERT_EQ(snapshots.size(), 4u);
    for (int row = 0; row < SCREEN_ROWS - 1; ++row) {
        EXPECT_EQ(snapshots[2][row], snapshots[1][row]) << "row " << row + 1;
        EXPECT_EQ(snapshots[3][row], snapshots[1][row]) << "row " << row + 1;
    }
}

TEST_F(MainFlow, AnsiCallerReadsTheAnsiFiles)
{
    // The snapshots are 0 logon, 1 menu, 2 wall, 3 menu, 4 last line and 5 menu. The wall prompt
    // says "any" and the last-line prompt "Any", and the search is case-sensitive.
    ASSERT_EQ(run_door({{MENU_HEADING, "r"},
                        {"Press any Key to Continue", " "},
                        {MENU_HEADING, "L"},
                        {"Press Any Key to Continue", "x"},
                        {MENU_HEADING, "q"}}),
              0);
    EXPECT_EQ(trimmed(snapshots.at(2)[0]), "ansi wall line");
    EXPECT_EQ(trimmed(snapshots.at(2)[2]), "        Press any Key to Continue");
    EXPECT_EQ(trimmed(snapshots.at(4)[1]), "ansi last line");
    EXPECT_EQ(trimmed(snapshots.at(4)[3]), "        Press Any Key to Continue");
}

TEST_F(MainFlow, RipCallerReadsTheAsciiWall)
{
    // The /R parameter alone makes the difference: the same menu key now shows the plain wall
    // instead of the ANSI one.
    ASSERT_EQ(run_door({{MENU_HEADING, "R"}, {"Press any Key to Continue", " "}, {MENU_HEADING, "q"}}, {"/R"}), 0);
    EXPECT_EQ(trimmed(snapshots.at(2)[0]), "plain wall line");
    EXPECT_FALSE(shows(snapshots.at(2), "ansi wall line"));
}

TEST_F(MainFlow, InstructionsAndAMissingOldWall)
{
    // The help prompt is awaited twice because the ampersand does not end the wait; only the blank
    // does. That puts the old wall at snapshot 5.
    ASSERT_EQ(run_door({{MENU_HEADING, "i"},
                        {"Press Any Key to Continue", "&"},
                        {"Press Any Key to Continue", " "},
                        {MENU_HEADING, "o"},
                        {"Press any Key to Continue", " "},
                        {MENU_HEADING, "q"}}),
              0);
    const Screen& help = snapshots.at(2);
    EXPECT_EQ(trimmed(help[1]), "help text");
    EXPECT_EQ(trimmed(help[3]), "                 Press Any Key to Continue");
    // A missing display file gives a notice and the usual key wait, and the door then returns to
    // the menu.
    EXPECT_EQ(trimmed(snapshots.at(5)[0]), "File OLD.ANS missing - please inform sysop");
}

TEST_F(MainFlow, LineAddedFromTheMenuIsLoggedWithTheCallersName)
{
    ASSERT_EQ(run_door({{MENU_HEADING, "a"},
                        {"Enter your line", "`%hello\r"},
                        {"Is this Okay?", "y"},
                        {"Add Another Line?", "n"},
                        {MENU_HEADING, "q"}}),
              0);
    // The log gets the text without its code, after the caller's name in capitals.
    EXPECT_EQ(node_file("WALL.LOG"), "SAM SYSOP : hello\r\n");
    // The new line goes after the existing one, with the code turned into its full sequence.
    EXPECT_EQ(node_file("WALL.ANS"), "\x1b[1;33mansi wall line\r\n\x1b[1;37mhello\r\n");
    // The last-line file is replaced, so its earlier text is gone.
    EXPECT_EQ(node_file("LAST.ASC"), "hello\r\n");
}

}  // namespace
