// The real programs on a pseudo-terminal: what the sysop's terminal shows
// (glyphs, never control sequences; colours; the bell), the keys it sends,
// Ctrl-C as Ctrl-Break, and the setup program started and quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/pty_terminal.h"
#include "tests/support/temp_directory.h"

namespace {

// The eight lines of a path list file.
constexpr const char* PATH_LIST =
    "C:\\RUXSLAB\\\r\nRUXSLAB.LOG\r\nGRAF.ANS\r\nGRAF.ASC\r\nLAST.ANS\r\nLAST.ASC\r\n"
    "OLD.ANS\r\nOLD.ASC\r\n";

// Each probe test runs on a terminal of 16 colours and on one of 8, where
// the bright colours come as bold.
class ProbeTest : public ::testing::TestWithParam<const char*> {
protected:
    // Members are built in the order declared and destroyed in reverse, so the directory exists
    // before the program starts in it and outlasts the terminal.
    TemporaryDirectory directory;
    PtyTerminal terminal{CONSOLE_PROBE_BINARY, {}, directory.path(),
                         {std::string("TERM=") + GetParam()}};

    // "Ready" is the last line the probe draws before it reads keys, so every test starts with the
    // four rows in place.
    void SetUp() override { ASSERT_TRUE(terminal.wait_for_text("Ready")) << terminal.screen_text(); }
};

TEST_P(ProbeTest, ControlBytesReachTheTerminalAsGlyphs)
{
    std::vector<std::string> lines = terminal.screen_lines();
    EXPECT_EQ(lines[0], "Glyphs: ☺♫╔═╗█⌂|");
    EXPECT_EQ(lines[1], "Escape: ←[31mX") << "ESC is drawn, not obeyed";
    EXPECT_EQ(terminal.cell_colour(15, 2), (CellColour{7, 0, false})) << "the X is not red";
    // The probe's one '\a' rings and leaves no glyph; the other control bytes must not ring.
    EXPECT_EQ(terminal.bells(), 1u);
}

TEST_P(ProbeTest, ColoursAreThePcColours)
{
    EXPECT_EQ(terminal.cell_text(1, 3), "C");
    EXPECT_EQ(terminal.cell_colour(1, 3), (CellColour{14, 1, false}));
    EXPECT_EQ(terminal.cell_text(7, 3), "B");
    // The probe sets foreground 16 + 12: the 16 comes back as the blink flag, the 12 as the
    // colour. "Colour" fills columns 1 to 6, so "Blink" starts at 7.
    EXPECT_EQ(terminal.cell_colour(7, 3), (CellColour{12, 1, true}));
    EXPECT_EQ(terminal.cell_colour(1, 4), (CellColour{7, 0, false}));
}

// Only the changed cells go out: the colours beside them stay.
TEST_P(ProbeTest, ChangeInsideARowReachesTheTerminalAndNothingBesideIt)
{
    terminal.send("r");
    // The probe recolours first and then echoes 'r' as 114. Finding the number right after "Keys:"
    // also shows that the cursor was put back.
    ASSERT_TRUE(terminal.wait_for_text("Keys: 114")) << terminal.screen_text();
    EXPECT_EQ(terminal.screen_lines()[2], "ColourBlink");
    const CellColour unchanged{14, 1, false};
    const CellColour recoloured{10, 4, false};
    // "lou" covers columns 3 to 5 of "Colour".
    const CellColour expected[] = {unchanged, unchanged, recoloured, recoloured, recoloured, unchanged};
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(terminal.cell_colour(column, 3), expected[column - 1]) << "column " << column;
    EXPECT_EQ(terminal.cell_colour(7, 3), (CellColour{12, 1, true}));
}

TEST_P(ProbeTest, KeysArriveAsThePcGivesThem)
{
    terminal.send_key(TerminalKey::F1);
    terminal.send_key(TerminalKey::F10);
    terminal.send_key(TerminalKey::UP);
    terminal.send_key(TerminalKey::PAGE_DOWN);
    terminal.send_key(TerminalKey::DELETE);
    // Ctrl-S, Ctrl-Q and Ctrl-Z must arrive as 19, 17 and 26, not pause or suspend the program.
    // DEL becomes backspace, 8, and the two UTF-8 bytes of é become the single code 130.
    terminal.send("a\x13\x11\x1A\x7F\r\u00E9");
    // Each special key gives two codes, a 0 and then its own: F1 is 0 59.
    EXPECT_TRUE(terminal.wait_for_text("Keys: 0 59 0 68 0 72 0 81 0 83 97 19 17 26 8 13 130"))
        << terminal.screen_text();
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_NE(terminal.screen_text().find("Ready"), std::string::npos)
        << "the last screen stays on the terminal";
}

TEST_P(ProbeTest, CtrlCIsCtrlBreak)
{
    terminal.send("\x03");
    // No space follows "Keys:", so Ctrl-C was not echoed as key code 3.
    EXPECT_TRUE(terminal.wait_for_text("Keys:^C")) << terminal.screen_text();
    EXPECT_EQ(terminal.wait_for_exit(), 255);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeTest, ::testing::Values("xterm-256color", "xterm"));

TEST(SetupProgram, StartsOnTheTerminalAndQuits)
{
    const char* program = std::getenv("RUXSETUP_BINARY");
    ASSERT_NE(program, nullptr);
    TemporaryDirectory directory;
    // The list has to be there before the program starts.
    write_file(directory.file_path("RUXSLAB.DAT"), PATH_LIST);
    PtyTerminal terminal(program, {}, directory.path());
    ASSERT_TRUE(terminal.wait_for_text("Rux-Slab Install Program")) << terminal.screen_text();
    // The bottom edge runs from column 20 to 63: a corner, 42 dashes and a corner. Waiting for it
    // whole keeps the cell checks below from meeting a half-drawn frame.
    std::string frame_bottom = "└";
    for (int column = 21; column <= 62; ++column)
        frame_bottom += "─";
    ASSERT_TRUE(terminal.wait_for_text(frame_bottom + "┘")) << terminal.screen_text();
    EXPECT_EQ(terminal.cell_text(20, 5), "┌") << "the main menu's frame";
    EXPECT_EQ(terminal.cell_text(63, 19), "┘");
    EXPECT_EQ(terminal.cell_colour(21, 6), (CellColour{15, 1, false}));
    terminal.send("Q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(terminal.screen_text().find("Rux-Slab Install Program"), std::string::npos)
        << "closing the menu gave the cleared screen back";
}

}  // namespace
