// The real ruxsetup binary on a pseudo-terminal, as the sysop sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/detached_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_directory.h"

namespace {

// Eight lines, one for each entry of the path editor. The tests here compare the file or start the
// menu with it; none opens the paths.
constexpr std::string_view SAMPLE_PATH_LIST =
    "C:\\RUX\\\r\nRUX.LOG\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\nLAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n";

class RuxsetupTerminal : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so every test starts in an empty
    // directory and has to write its own path list if it wants one.
    TemporaryDirectory directory;
};

TEST_F(RuxsetupTerminal, MenuAboutAndQuit)
{
    write_file(directory.file_path("RUXSLAB.DAT"), SAMPLE_PATH_LIST);
    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    // The program is a separate process, so the test has to wait for the last menu line before it
    // reads cells or types. ASSERT ends the test here, as nothing after it could work without the
    // menu.
    ASSERT_TRUE(terminal.wait_for_text("[Q] Quit")) << terminal.screen_text();
    EXPECT_EQ(terminal.cell_colour(31, 12), (CellColour{14, 1}));  // the "I" of [I]
    EXPECT_EQ(terminal.cell_text(20, 5), "\u250C");               // the frame's corner
    terminal.send("a");
    ASSERT_TRUE(terminal.wait_for_text("Rux-Slab Grafitti Wall")) << terminal.screen_text();
    // The title has five spaces before it in a box whose text starts at column 9, so its "R"
    // stands at column 14, white on red.
    EXPECT_EQ(terminal.cell_colour(14, 6), (CellColour{15, 4}));
    // The space closes the About box; the "q" behind it is then read by the menu.
    terminal.send(" ");
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(read_file(directory.file_path("RUXSLAB.DAT")), SAMPLE_PATH_LIST);
}

TEST_F(RuxsetupTerminal, ConfigureNodeWritesItsControlFile)
{
    write_file(directory.file_path("RUXSLAB.DAT"), SAMPLE_PATH_LIST);
    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    ASSERT_TRUE(terminal.wait_for_text("[Q] Quit")) << terminal.screen_text();
    terminal.send("c");
    ASSERT_TRUE(terminal.wait_for_text("What node?")) << terminal.screen_text();
    terminal.send("4\r");
    ASSERT_TRUE(terminal.wait_for_text("Enter Sysop First Name")) << terminal.screen_text();
    terminal.send("Ann\rLee\rSlab\r");
    ASSERT_TRUE(terminal.wait_for_text("Enter BBS Type")) << terminal.screen_text();
    // The second Enter leaves the question after the BBS type empty, and the control file below
    // has no line for it.
    terminal.send("DOORSYS\r\r");
    // This text is also the tail of "XFossil? Y/N", so the two waits work only in this order, with
    // the plain question first.
    ASSERT_TRUE(terminal.wait_for_text("Fossil? Y/N")) << terminal.screen_text();
    terminal.send("y");
    ASSERT_TRUE(terminal.wait_for_text("XFossil? Y/N")) << terminal.screen_text();
    // Four answers in one go: "n" for XFossil, Enter for the next two questions and "n" for the
    // one before Mono.
    terminal.send("n\r\rn");
    ASSERT_TRUE(terminal.wait_for_text("Mono? Y/N")) << terminal.screen_text();
    terminal.send("n");
    ASSERT_TRUE(terminal.wait_for_text("Enter Caller's Line")) << terminal.screen_text();
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for_text("Telnet? Y/N")) << terminal.screen_text();
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for_text("Linux keys? Y/N")) << terminal.screen_text();
    terminal.send("n");
    ASSERT_TRUE(terminal.wait_for_text("[Q] Quit")) << terminal.screen_text();
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    // The node number 4 gives the file its name. Of the fourteen answers only the four typed texts
    // and the "y" leave a line; those given as "n" or a bare Enter leave none.
    EXPECT_EQ(read_file(directory.file_path("rux4.ctl")),
              "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME Slab\r\nBBSTYPE DOORSYS\r\nFOSSIL\r\n");
}

TEST_F(RuxsetupTerminal, MissingPathListFileShowsTheRuntimeErrorNotice)
{
    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    EXPECT_TRUE(terminal.wait_for_text("Runtime error 2 at ")) << terminal.screen_text();
    EXPECT_EQ(terminal.wait_for_exit(), 2);
}

// Outside a node directory the sysop learns, before the notice, that the
// program runs in one and where the sample node to copy lies.
TEST_F(RuxsetupTerminal, OutsideANodeSaysWhereTheSampleNodeIs)
{
    // The expected path is canonical, with symbolic links resolved, so that it compares equal to
    // the one the program prints. The text stops before the place of the sample node, of which
    // only the end is checked.
    const std::string advice = "ruxsetup: ruxsetup runs in a node directory, one with "
                               "RUXSLAB.DAT, and " +
                               std::filesystem::canonical(directory.path()).string() +
                               " has none; copy the sample node in ";
    // The failed open is reported with the name in lower case, although the advice writes it in
    // capitals.
    const std::string missing = "ruxsetup: opening " +
                                std::filesystem::canonical(directory.path()).string() +
                                "/ruxslab.dat: No such file or directory";

    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    EXPECT_TRUE(terminal.wait_for_text("Runtime error 2 at ")) << terminal.screen_text();
    EXPECT_EQ(terminal.wait_for_exit(), 2);
    // These messages are longer than a screen row, so they are searched for across row ends.
    EXPECT_TRUE(terminal.wait_for_wrapped_text(advice)) << terminal.screen_text();
    EXPECT_TRUE(terminal.wait_for_wrapped_text("/ruxslab/sample-node to make one"));
    EXPECT_TRUE(terminal.wait_for_wrapped_text(missing)) << terminal.screen_text();

    // Without a terminal the same messages go to standard error, where their order can be checked
    // exactly: the advice, the notice on the line right after it, and the failed open last.
    const DetachedRun run = run_detached(RUXSETUP_PATH, {}, directory.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.standard_error.starts_with(advice)) << run.standard_error;
    EXPECT_NE(run.standard_error.find("/ruxslab/sample-node to make one\nRuntime error 2 at "),
              std::string::npos)
        << run.standard_error;
    EXPECT_TRUE(run.standard_error.ends_with(missing + "\n")) << run.standard_error;
    EXPECT_FALSE(std::filesystem::exists(directory.file_path("ERROR.LOG")));
}

// A directory where the path list should be: the sysop is told which file
// failed and why, below the notice, on the screen or, without a terminal,
// on standard error.
TEST_F(RuxsetupTerminal, UnreadablePathListIsNamedWithAndWithoutATerminal)
{
    // A directory under this name is found but cannot be read as a file, which gives error 5 where
    // a missing file gives 2.
    std::filesystem::create_directory(directory.file_path("RUXSLAB.DAT"));
    const std::string line = "ruxsetup: reading " +
                             std::filesystem::canonical(directory.path()).string() +
                             "/RUXSLAB.DAT: Is a directory";

    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    EXPECT_TRUE(terminal.wait_for_text("Runtime error 5 at ")) << terminal.screen_text();
    EXPECT_EQ(terminal.wait_for_exit(), 5);
    EXPECT_TRUE(terminal.wait_for_wrapped_text(line)) << terminal.screen_text();

    const DetachedRun run = run_detached(RUXSETUP_PATH, {}, directory.path());
    EXPECT_EQ(run.exit_code, 5);
    // The notice is the first line with its line end, which the pattern includes. Without a line
    // end, find gives npos, adding 1 wraps to 0, and the empty notice fails the match.
    const std::size_t notice_end = run.standard_error.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(run.standard_error.substr(0, notice_end),
                                 std::regex("Runtime error 5 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n")))
        << run.standard_error;
    EXPECT_EQ(run.standard_error.substr(notice_end), line + "\n");
}

}  // namespace
