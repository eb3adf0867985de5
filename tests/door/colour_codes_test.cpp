// Tests of the colour-code writers: codes shown on the local screen through
// set_fore, codes written into files as their sequences, stripping, and the
// key wait that ignores "&".
#include "door/colour_codes.h"

#include <gtest/gtest.h>

#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/dos/dos_file.h"
#include "tests/door/door_test_support.h"
#include "wall/colour_code_table.h"

namespace {

using door_test::trimmed;

// Runs the same coded text through three writers and compares the results: cells and colours on a
// headless local screen, the bytes of a file, and the text left after stripping. One test also
// attaches a caller's line and checks what is sent down it. The door's current colour is global
// and survives from one write to the next, so the screen and caller tests set a known colour
// before they compare.
constexpr std::string_view MENU_ENTRY = "                     `![`$A`!]    -    Add a Line";

class ColourCodes : public door_test::DoorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it resets the door's globals, local mode among them,
        // which start_local_door then fills in.
        DoorTest::SetUp();
        start_local_door();
    }
    void TearDown() override
    {
        stop_local_door();
        DoorTest::TearDown();
    }
    // The low four bits of an attribute are the foreground: 0x1B gives 11. Columns and rows count
    // from 1.
    static int fore_at(int column, int row) { return console_screen().at(column, row).attribute & 0x0F; }

    // What write_coded_file_line puts into a new file.
    std::string written_to_file(std::string_view text)
    {
        TextFile file;
        text_create(file, "CODED.ANS");
        write_coded_file_line(file, text);
        text_close(file);
        return node_file("CODED.ANS");
    }
};

TEST_F(ColourCodes, EveryCodeSetsItsForegroundOnScreenAndInTheDoor)
{
    for (const ColourCode& code : COLOUR_CODES) {
        // Back to colour 0 each time, so the colour left by the previous code cannot pass for this
        // one's.
        set_colour(0, 0);
        clear_screen();
        write_coded_line(std::string("`") + code.code_character + "X");
        EXPECT_EQ(door.current_fore, code.colour) << code.code_character;
        EXPECT_EQ(fore_at(1, 1), code.colour) << code.code_character;
        EXPECT_EQ(console_cursor_row(), 2) << code.code_character;
    }
}

TEST_F(ColourCodes, EveryCodeBecomesItsSequenceInAFile)
{
    // Each sequence opens with 0 or 1, so it fixes brightness as well as hue whatever came before
    // it: "4" and "@" share 31 and differ only there.
    const std::pair<char, const char*> expected[] = {
        {'1', "[0;34m"}, {'2', "[0;32m"}, {'3', "[0;36m"}, {'4', "[0;31m"}, {'5', "[0;35m"},
        {'6', "[0;33m"}, {'7', "[0;37m"}, {'8', "[1;30m"}, {'9', "[1;34m"}, {'0', "[1;32m"},
        {'!', "[1;36m"}, {'@', "[1;31m"}, {'#', "[1;35m"}, {'$', "[1;33m"}, {'%', "[1;37m"},
    };
    for (const auto& [code_character, sequence] : expected) {
        EXPECT_EQ(written_to_file(std::string("a`") + code_character + "b"),
                  std::string("a\x1b") + sequence + "b\r\n")
            << code_character;
    }
}

TEST_F(ColourCodes, MenuEntryOnTheScreen)
{
    set_colour(7, 0);
    write_coded_line(MENU_ENTRY);
    EXPECT_EQ(trimmed(console_row_text(1)), "                     [A]    -    Add a Line");
    // The 21 blanks keep colour 7. The bracket in column 22 is the first cell after a code, and
    // column 43 is the final "e", still in the colour set before "]".
    EXPECT_EQ(fore_at(21, 1), 7);
    EXPECT_EQ(fore_at(22, 1), 11);
    EXPECT_EQ(fore_at(23, 1), 14);
    EXPECT_EQ(fore_at(24, 1), 11);
    EXPECT_EQ(fore_at(43, 1), 11);
    EXPECT_EQ(console_cursor_row(), 2);
    EXPECT_EQ(console_cursor_column(), 1);
}

TEST_F(ColourCodes, MenuEntryInAFileAndStripped)
{
    const std::string blanks(21, ' ');
    EXPECT_EQ(written_to_file(MENU_ENTRY),
              blanks + "\x1b[1;36m[\x1b[1;33mA\x1b[1;36m]    -    Add a Line\r\n");
    EXPECT_EQ(strip_codes(MENU_ENTRY), blanks + "[A]    -    Add a Line");
}

// The caller gets the short sequences of set_fore, each only when the colour changes.
TEST_F(ColourCodes, BytesToTheCaller)
{
    // Opening the line turns local mode off, yet the console from SetUp keeps running. The line
    // closes at the end of the test body, before TearDown.
    door_test::CallerLine caller;
    set_colour(7, 0);
    // Throws away what set_colour sent, so the next comparison holds the menu line alone.
    caller.received();
    write_coded_line(MENU_ENTRY);
    // Going from 7 to 11 turns brightness on; 14 and the return to 11 are bright already, so only
    // the hue is sent.
    EXPECT_EQ(caller.received(),
              std::string(21, ' ') + "\x1b[1;36m[\x1b[33mA\x1b[36m]    -    Add a Line\r\n");
    // The colour is still 11 here. Colour 1 needs the 0 to drop brightness, then colour 2 needs
    // only its hue.
    write_coded_line("`1`2x");
    EXPECT_EQ(caller.received(), "\x1b[0;34m\x1b[32mx\r\n");
    write_coded_line("`2`2y`2");
    EXPECT_EQ(caller.received(), "y\r\n");
    write_coded_line("9 lives`");
    EXPECT_EQ(caller.received(), "9 lives\r\n");
}

TEST_F(ColourCodes, CodeAsTheLastTwoCharactersChangesTheColourThenEndsTheLine)
{
    set_colour(7, 0);
    write_coded_line("ab`4");
    EXPECT_EQ(trimmed(console_row_text(1)), "ab");
    // The "b" was written before the code arrived, so it keeps colour 7.
    EXPECT_EQ(fore_at(2, 1), 7);
    EXPECT_EQ(door.current_fore, 4);
    EXPECT_EQ(console_cursor_row(), 2);
    EXPECT_EQ(written_to_file("ab`4"), "ab\x1b[0;31m\r\n");
}

TEST_F(ColourCodes, TwoCodesInARowGiveTheSecondColour)
{
    set_colour(7, 0);
    write_coded_line("`1`2x");
    EXPECT_EQ(fore_at(1, 1), 2);
    // The file gets both sequences although no character is ever shown in the first colour.
    EXPECT_EQ(written_to_file("`1`2x"), "\x1b[0;34m\x1b[0;32mx\r\n");
}

TEST_F(ColourCodes, TextWithoutAccentIsWrittenUnchanged)
{
    // These texts hold digits and signs that are codes only after an accent. The empty text still
    // ends its line.
    for (std::string_view text : {"1 starts with a digit", "$100 and 50% off!", ""}) {
        clear_screen();
        set_colour(7, 0);
        write_coded_line(text);
        EXPECT_EQ(trimmed(console_row_text(1)), text);
        EXPECT_EQ(door.current_fore, 7);
        EXPECT_EQ(written_to_file(text), std::string(text) + "\r\n");
    }
}

TEST_F(ColourCodes, AccentWithoutCodeIsDroppedWithTheNextCharacter)
{
    set_colour(7, 0);
    write_coded_line("a`xb`");
    EXPECT_EQ(trimmed(console_row_text(1)), "ab");
    EXPECT_EQ(door.current_fore, 7);
    EXPECT_EQ(written_to_file("a`xb`"), "ab\r\n");
    EXPECT_EQ(strip_codes("a`xb`"), "ab");
}

TEST_F(ColourCodes, WaitAnyKeyIgnoresAmpersand)
{
    // The two "&" are passed over and Enter ends the wait. The "z" left in the queue shows that no
    // further key was taken.
    console_push_keys("&&\rz");
    wait_any_key();
    ASSERT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_key(), 'z');
}

}  // namespace
