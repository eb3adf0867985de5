// Output to the caller and the local screen: the colour sequences byte for
// byte, the cursor and clear sequences, local mode and the local screen off.
#include <gtest/gtest.h>

#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "tests/doorcore/doorcore_fixture.h"

namespace {

using DoorOutputTest = DoorcoreTest;

enum class ColourCall { FORE, BACK, BOTH };

// One colour call and the colours it starts from. Foregrounds 0 to 15 are the plain and bright
// colours, and 16 more makes them blink, so 28 is blinking 12; backgrounds run from 0 to 7. A
// field that the chosen call does not use is 0 and means nothing.
struct ColourCase {
    int from_fore;
    int from_back;
    ColourCall call;
    int fore;  // the argument of set_fore, or set_colour's foreground
    int back;  // the argument of set_back, or set_colour's background
    std::string_view sent;  // after ESC; empty: nothing
};

// Bright (1) and blink (5) can be added to what is set, but are taken away only by a reset (0),
// which also loses the background. So 9 on 4 to 1 sends 0;34;41, naming the background again,
// while 20 to 28 needs only 1;31. Going to 7 on 0 the reset alone is enough. The cases with
// nothing sent are unchanged colours and values out of range; a bad half refuses the whole call,
// as with 4 on 8.
constexpr ColourCase COLOUR_CASES[] = {
    {7, 0, ColourCall::FORE, 14, 0, "[1;33m"},
    {14, 0, ColourCall::FORE, 3, 0, "[0;36m"},
    {3, 1, ColourCall::BOTH, 15, 0, "[1;37;40m"},
    {12, 3, ColourCall::BOTH, 7, 0, "[0m"},
    {9, 4, ColourCall::FORE, 1, 0, "[0;34;41m"},
    {1, 0, ColourCall::FORE, 9, 0, "[1;34m"},
    {15, 4, ColourCall::BACK, 0, 0, "[40m"},
    {3, 0, ColourCall::FORE, 7, 0, "[0m"},
    {3, 1, ColourCall::FORE, 7, 0, "[37m"},
    {7, 0, ColourCall::FORE, 5, 0, "[35m"},
    {7, 0, ColourCall::FORE, 20, 0, "[5;31m"},
    {9, 0, ColourCall::FORE, 28, 0, "[5;31m"},
    {20, 0, ColourCall::FORE, 28, 0, "[1;31m"},
    {7, 0, ColourCall::FORE, 30, 0, "[1;5;33m"},
    {28, 2, ColourCall::FORE, 12, 0, "[0;1;31;42m"},
    {28, 2, ColourCall::FORE, 22, 0, "[0;5;33;42m"},
    {20, 0, ColourCall::FORE, 12, 0, "[0;1;31m"},
    {7, 2, ColourCall::BACK, 0, 0, "[0m"},
    {7, 0, ColourCall::BACK, 0, 6, "[43m"},
    {15, 1, ColourCall::BOTH, 10, 0, "[32;40m"},
    {10, 1, ColourCall::BOTH, 2, 0, "[0;32m"},
    {10, 0, ColourCall::BOTH, 2, 1, "[0;32;44m"},
    {7, 1, ColourCall::BOTH, 14, 1, "[1;33m"},
    {14, 1, ColourCall::BOTH, 14, 0, "[40m"},
    {7, 0, ColourCall::FORE, 7, 0, ""},
    {7, 0, ColourCall::FORE, 32, 0, ""},
    {7, 0, ColourCall::BACK, 8, 0, ""},
    {3, 1, ColourCall::BOTH, 3, 1, ""},
    {3, 1, ColourCall::BOTH, 32, 0, ""},
    {3, 1, ColourCall::BOTH, 4, 8, ""},
};

// Makes the colour call of a case.
void make_call(const ColourCase& colour_case)
{
    switch (colour_case.call) {
    case ColourCall::FORE:
        set_fore(colour_case.fore);
        break;
    case ColourCall::BACK:
        set_back(colour_case.back);
        break;
    case ColourCall::BOTH:
        set_colour(colour_case.fore, colour_case.back);
        break;
    }
}

// The colours the door holds after a case.
std::pair<int, int> colours_after(const ColourCase& colour_case)
{
    // Nothing sent means the call was either no change or refused, and in both cases the door
    // keeps the colours it had.
    if (colour_case.sent.empty())
        return {colour_case.from_fore, colour_case.from_back};
    switch (colour_case.call) {
    // A call for one colour must leave the other as it was: 9 on 4 with set_fore(1) ends as 1 on
    // 4, not as 1 on the case's unused 0.
    case ColourCall::FORE:
        return {colour_case.fore, colour_case.from_back};
    case ColourCall::BACK:
        return {colour_case.from_fore, colour_case.back};
    case ColourCall::BOTH:
        break;
    }
    return {colour_case.fore, colour_case.back};
}

TEST_F(DoorOutputTest, ColourChangesSendTheShortestSequence)
{
    connect_caller();
    for (const ColourCase& colour_case : COLOUR_CASES) {
        SCOPED_TRACE(testing::Message() << "from " << colour_case.from_fore << " on "
                                        << colour_case.from_back << " to " << colour_case.fore
                                        << " / " << colour_case.back);
        // The starting colours are put straight into the door's state, so setting them up sends no
        // bytes that would mix with those of the call.
        door.current_fore = static_cast<std::uint8_t>(colour_case.from_fore);
        door.current_back = static_cast<std::uint8_t>(colour_case.from_back);
        make_call(colour_case);
        std::string expected =
            colour_case.sent.empty() ? "" : std::string(ESC) + std::string(colour_case.sent);
        // received() answers only what came since it was last asked, so each case is compared with
        // its own bytes alone.
        EXPECT_EQ(caller->received(), expected);
        auto [fore, back] = colours_after(colour_case);
        EXPECT_EQ(door.current_fore, fore);
        EXPECT_EQ(door.current_back, back);
    }
}

TEST_F(DoorOutputTest, LocalConsoleFollowsColoursAndBlinkWithoutSendingInLocalMode)
{
    connect_caller();
    // The caller is connected all the same, so the empty result further down is due to local mode
    // and not to a missing line.
    door.local_mode = true;
    set_colour(28, 2);
    console_write_text("A");
    set_fore(9);
    set_back(5);
    console_write_text("B");
    EXPECT_EQ(caller->received(), "");
    // Foreground 28 is 16 + 12, which the console keeps as the blink bit and colour 0x0C; with
    // background 2 above it the cell holds 0x2C plus blink.
    EXPECT_EQ(console_screen().at(1, 1).attribute, ATTRIBUTE_BLINK | 0x2C);
    EXPECT_EQ(cell_fore(2, 1), 9);
    EXPECT_EQ(cell_back(2, 1), 5);
    EXPECT_EQ(door_output.local_fore_shown, 9);
    EXPECT_EQ(door_output.local_back_shown, 5);
}

TEST_F(DoorOutputTest, UnchangedColourLeavesTheLocalConsoleAlone)
{
    door.current_fore = 3;
    // Sets the console's colour behind the door's back. As set_fore(3) matches the door's current
    // foreground, it must stop before the console, and the 12 survives.
    console_set_fore(12);
    set_fore(3);
    EXPECT_EQ(console_attribute() & 0x0F, 12);
}

TEST_F(DoorOutputTest, MonochromeConsoleKeepsItsColourButRemembersTheShownOne)
{
    door.local_colour = false;
    set_colour(14, 1);
    // The attribute stays light grey on black, while the colours asked for are still recorded as
    // shown.
    EXPECT_EQ(console_attribute(), 0x07);
    EXPECT_EQ(door_output.local_fore_shown, 14);
    EXPECT_EQ(door_output.local_back_shown, 1);
}

TEST_F(DoorOutputTest, CursorAndClearSequences)
{
    connect_caller();
    goto_xy(5, 3);
    // goto_xy takes the column first, but the sequence carries the row first: column 5, row 3
    // becomes 3;5.
    EXPECT_EQ(caller->received(), std::string(ESC) + "[3;5f");
    EXPECT_EQ(console_cursor_column(), 5);
    EXPECT_EQ(console_cursor_row(), 3);

    // Written to the local console only, so it is not among the caller's bytes. It fills columns 5
    // to 10, and clearing from column 7 leaves "ab" behind four blanks.
    console_write_text("abcdef");
    goto_xy(7, 3);
    clear_to_eol();
    EXPECT_EQ(caller->received(), std::string(ESC) + "[3;7f" + std::string(ESC) + "[K");
    EXPECT_EQ(screen_row(3), "    ab");

    clear_screen();
    EXPECT_EQ(caller->received(), std::string(ESC) + "[2J" + std::string(ESC) + "[H");
    EXPECT_EQ(screen_row(3), "");
}

TEST_F(DoorOutputTest, TextGoesToBothScreens)
{
    connect_caller();
    write_text("Hello, ");
    write_char('W');
    write_line("orld");
    write_line();
    // The text and the single character join without anything between them, and write_line with no
    // argument sends a bare CR LF.
    EXPECT_EQ(caller->received(), "Hello, World\r\n\r\n");
    EXPECT_EQ(screen_row(1), "Hello, World");
    EXPECT_EQ(console_cursor_row(), 3);
    EXPECT_EQ(console_cursor_column(), 1);
}

TEST_F(DoorOutputTest, LocalModeSendsNothingButShowsEverything)
{
    connect_caller();
    door.local_mode = true;
    write_text("abc");
    write_char('d');
    write_line("e");
    goto_xy(2, 5);
    clear_to_eol();
    clear_screen();
    EXPECT_EQ(caller->received(), "");
    // goto_xy had put the cursor on row 5, so row 1 shows that the clear was carried out on the
    // local screen.
    EXPECT_EQ(console_cursor_row(), 1);
}

TEST_F(DoorOutputTest, LocalScreenOffShowsOnlyTheNotice)
{
    connect_caller();
    door.local_screen_off = true;
    // Old contents that the clear has to remove: with the local screen off, clear_screen puts the
    // notice in their place.
    console_write_text("old text");
    clear_screen();
    write_line("Caller text");
    write_text("more");
    set_colour(14, 4);
    // The caller's side is unaffected by the switch and gets the clear, the text and the colours
    // in full.
    EXPECT_EQ(caller->received(), std::string(ESC) + "[2J" + std::string(ESC) + "[HCaller text\r\nmore" + std::string(ESC) +
                                      "[1;33;41m");
    for (int row = 1; row <= SCREEN_ROWS - 1; ++row) {
        SCOPED_TRACE(row);
        if (row == 10)
            EXPECT_EQ(screen_row(row), std::string(27, ' ') + "Rux Slab - Version 2.00");
        else if (row == 12)
            EXPECT_EQ(screen_row(row), std::string(25, ' ') + "Local screen mode turned off.");
        else
            EXPECT_EQ(screen_row(row), "");
    }
    // Column 28 is the first letter of the notice, after its 27 blanks. It keeps 7 on 1 although
    // the door's colours have since become 14 on 4.
    EXPECT_EQ(cell_fore(28, 10), 7);
    EXPECT_EQ(cell_back(28, 10), 1);
}

TEST_F(DoorOutputTest, LocalScreenOffCursorStillFollowsTheText)
{
    door.local_screen_off = true;
    clear_screen();
    write_line("first line");
    // Three characters move the cursor to column 4, the backspace takes it to 3 and the 'd' back
    // to 4, though none of them is shown.
    write_text("abc\bd");
    EXPECT_EQ(console_cursor_row(), 2);
    EXPECT_EQ(console_cursor_column(), 4);
    // Eighty characters are one full row, so the cursor wraps to the same column one row down.
    write_text(std::string(80, 'x'));
    EXPECT_EQ(console_cursor_row(), 3);
    EXPECT_EQ(console_cursor_column(), 4);
    // Thirty line ends from row 3 would run past the bottom. The cursor must stop at the row above
    // the last, and the notice must not scroll away from row 10.
    for (int line = 0; line < 30; ++line)
        write_line();
    EXPECT_EQ(console_cursor_row(), SCREEN_ROWS - 1);
    EXPECT_EQ(screen_row(10), std::string(27, ' ') + "Rux Slab - Version 2.00");
}

TEST_F(DoorOutputTest, CarrierGoneEndsTheRunBeforeSending)
{
    connect_caller();
    caller->hang_up();
    // Lets the hang-up be noticed before the write, which then ends the run with code 0 instead of
    // returning.
    release_time_slice();
    EXPECT_EQ(program_end_code([] { write_text("lost"); }), 0);
    EXPECT_EQ(screen_row(2), "Carrier Dropped, returning to BBS.");
    // "lost" reaches the local screen no more than the caller: the check for the carrier comes
    // before either output.
    EXPECT_EQ(screen_row(1), "");
}

}  // namespace
