// The real ruxsetup binary on a pseudo-terminal, as the sysop sees it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_terminal.h"
#include "tests/support/temp_directory.h"

namespace {

// Eight lines with CR LF ends. MenuAboutAndQuit compares the file with this text byte for byte
// after quitting.
constexpr std::string_view SAMPLE_PATH_LIST =
    "C:\\RUX\\\r\nRUX.LOG\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\nLAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n";

// Each test gets a fixture object and so a directory of its own. The terminal is a local of the
// test body, destroyed before the directory is.
class RuxsetupTerminal : public ::testing::Test {
protected:
    TemporaryDirectory directory;
};

TEST_F(RuxsetupTerminal, MenuAboutAndQuit)
{
    write_file(directory.file_path("RUXSLAB.DAT"), SAMPLE_PATH_LIST);
    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    // ASSERT rather than EXPECT, because keys sent without the menu on the screen would test
    // nothing. On failure the screen is printed.
    ASSERT_TRUE(terminal.wait_for_text("[Q] Quit")) << terminal.screen_text();
    // Yellow (14) on blue (1). The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(terminal.cell_colour(31, 12), (CellColour{14, 1}));  // the "I" of [I]
    EXPECT_EQ(terminal.cell_text(20, 5), "\u250C");               // the frame's corner
    terminal.send("a");
    ASSERT_TRUE(terminal.wait_for_text("Rux-Slab Grafitti Wall")) << terminal.screen_text();
    // White on red at the R of the title: the box's text starts in column 9 and the line has five
    // blanks before it.
    EXPECT_EQ(terminal.cell_colour(14, 6), (CellColour{15, 4}));
    // The space closes the About box, and the q then reaches the menu.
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
    // Three answers in one go: first name, last name and BBS name, each ended by its own Enter.
    terminal.send("Ann\rLee\rSlab\r");
    ASSERT_TRUE(terminal.wait_for_text("Enter BBS Type")) << terminal.screen_text();
    // The second Enter answers the question between the BBS type and the fossil one. Nothing is
    // typed there, and the control file gets no line for it.
    terminal.send("DOORSYS\r\r");
    ASSERT_TRUE(terminal.wait_for_text("Fossil? Y/N")) << terminal.screen_text();
    terminal.send("y");
    ASSERT_TRUE(terminal.wait_for_text("XFossil? Y/N")) << terminal.screen_text();
    // The n answers XFossil without an Enter. The two Enters and the second n answer the three
    // questions that come before Mono.
    terminal.send("n\r\rn");
    ASSERT_TRUE(terminal.wait_for_text("Mono? Y/N")) << terminal.screen_text();
    terminal.send("n");
    ASSERT_TRUE(terminal.wait_for_text("Enter Caller's Line")) << terminal.screen_text();
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for_text("Telnet? Y/N")) << terminal.screen_text();
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for_text("[Q] Quit")) << terminal.screen_text();
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    // The 4 typed as node number is part of the file name. Typed texts become a keyword with its
    // value, the yes to Fossil a bare keyword, and the questions answered with n or a plain Enter
    // leave no line.
    EXPECT_EQ(read_file(directory.file_path("rux4.ctl")),
              "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME Slab\r\nBBSTYPE DOORSYS\r\nFOSSIL\r\n");
}

TEST_F(RuxsetupTerminal, MissingPathListFileShowsTheRuntimeErrorNotice)
{
    // No path list is written first, so the program meets an empty directory.
    PtyTerminal terminal(RUXSETUP_PATH, {}, directory.path());
    // EXPECT lets the test go on, so the exit code is still checked when the notice is missing.
    EXPECT_TRUE(terminal.wait_for_text("Runtime error 2 at ")) << terminal.screen_text();
    EXPECT_EQ(terminal.wait_for_exit(), 2);
}

}  // namespace
