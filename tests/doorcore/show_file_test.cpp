// Tests of the text file display in a local door: the choice of the file for
// the caller's terminal, the page prompt and its answers, Ctrl-S, Ctrl-K and
// Ctrl-C, the missing and the empty file.
#include "doorcore/show_file.h"

#include <gtest/gtest.h>

#include <string>

#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/dos/dos_file.h"
#include "tests/door/door_test_support.h"

namespace {

using door_test::trimmed;

// Makes small files, shows them with show_file and compares the screen, the caller's bytes and the
// colour state with what is expected. A script pairs a text awaited on the screen with the keys to
// type then, and the screens seen at those waits are kept in snapshots. Snapshot rows count from
// 0, while row_of and console_row_text count from 1, so snapshots[0][22] is row 23. Keys, script
// or wait hook must be in place before show_file, which returns only once the display has ended. A
// page is 23 lines, with the prompt on row 24.
constexpr const char* PAGE_PROMPT = "       [C]ontinue,[S]top,[N]on-stop ? ";

// Numbered lines "line 01" ... as a file's text.
std::string numbered_lines(int count, std::string_view prefix = "line ")
{
    std::string text;
    for (int number = 1; number <= count; ++number) {
        text += std::string(prefix) + (number < 10 ? "0" : "") + std::to_string(number) + "\r\n";
    }
    return text;
}

class ShowFile : public door_test::DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        start_local_door();
        door.graphics_mode = GRAPHICS_ANSI;
    }
    void TearDown() override
    {
        // Checked after every test here, so the stopped, missing and empty file paths must also
        // leave the routing off. It comes before stop_local_door so that the state is still the
        // one show_file left.
        EXPECT_FALSE(door_output.local_ansi_routing);
        stop_local_door();
        DoorTest::TearDown();
    }
    static int fore() { return console_attribute() & 0x0F; }
    // Gives the topmost row holding the text, counted from 1, or 0 when no row has it; the tests
    // use 0 to mean "not on the screen".
    static int row_of(std::string_view text)
    {
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            if (console_row_text(row).find(text) != std::string::npos) {
                return row;
            }
        }
        return 0;
    }
};

TEST_F(ShowFile, BareNamePrefersTheAnsiVariantWithoutPrompts)
{
    make_node_file("NEWS.ANS", numbered_lines(30, "ansi "));
    make_node_file("NEWS", numbered_lines(30, "plain "));
    show_file("NEWS");
    EXPECT_TRUE(snapshots.empty()) << "a page prompt waited for a key";
    EXPECT_EQ(row_of("ansi 30"), 23);
    EXPECT_EQ(row_of("plain"), 0);
}

// The last line ends with a line end that moves the cursor to row 24, which is why "plain 30"
// rests on row 23.
TEST_F(ShowFile, BareNameAloneIsPaged)
{
    make_node_file("NEWS", numbered_lines(30, "plain "));
    script({{PAGE_PROMPT, "c"}});
    show_file("NEWS");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(trimmed(snapshots[0][22]), "plain 23");
    EXPECT_EQ(snapshots[0][23].substr(0, 38), PAGE_PROMPT);
    EXPECT_EQ(row_of("plain 30"), 23);
}

TEST_F(ShowFile, NameWithExtensionIsPagedEvenForAnsi)
{
    make_node_file("ART.ANS", numbered_lines(50));
    script({{PAGE_PROMPT, "x"}, {PAGE_PROMPT, "C"}});
    show_file("ART.ANS");
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(trimmed(snapshots[0][0]), "line 01");
    EXPECT_EQ(trimmed(snapshots[0][22]), "line 23");
    EXPECT_EQ(trimmed(snapshots[1][22]), "line 46");
    EXPECT_EQ(row_of("ontinue"), 0) << "the prompt was not taken back";
    EXPECT_EQ(row_of("line 50"), 23);
}

TEST_F(ShowFile, PromptIsTakenBackWithThirtyEightBackspaces)
{
    make_node_file("PLAIN.TXT", numbered_lines(24));
    script({{PAGE_PROMPT, " "}});
    show_file("PLAIN.TXT");
    EXPECT_EQ(trimmed(console_row_text(23)), "line 24");
    EXPECT_EQ(trimmed(console_row_text(22)), "line 23");
}

TEST_F(ShowFile, CallerGetsTheFileThePromptAndItsErasure)
{
    make_node_file("PLAIN.TXT", numbered_lines(24));
    door_test::CallerLine caller;
    script({{PAGE_PROMPT, " "}});
    show_file("PLAIN.TXT");
    // The visible part is 38 characters: 7 blanks, 11 for Continue, 7 for Stop, 10 for Non-stop
    // and 3 for the question mark with its blanks. The count of backspaces below must change with
    // it.
    const std::string prompt =
        "\x1b[36m       [\x1b[1;33mC\x1b[0;36m]ontinue,[\x1b[1;33mS\x1b[0;36m]top,["
        "\x1b[1;33mN\x1b[0;36m]on-stop ? \x1b[1;37m";
    EXPECT_EQ(caller.received(),
              numbered_lines(23) + prompt + std::string(38, '\b') + "\x1b[K" + "line 24\r\n" +
                  "\x1b[0m");
}

// The prompt ends in bright white, so a foreground of 7 afterwards can only come from the reset to
// normal_fore.
TEST_F(ShowFile, StopEndsTheDisplayAndResetsTheColour)
{
    make_node_file("PLAIN.TXT", numbered_lines(40));
    door.normal_fore = 7;
    script({{PAGE_PROMPT, "s"}});
    show_file("PLAIN.TXT");
    EXPECT_EQ(row_of("line 24"), 0);
    EXPECT_EQ(row_of("line 23"), 23);
    EXPECT_EQ(door.current_fore, 7);
    EXPECT_EQ(fore(), 7);
}

TEST_F(ShowFile, NonStopShowsTheRestWithoutPrompts)
{
    make_node_file("PLAIN.TXT", numbered_lines(80));
    script({{PAGE_PROMPT, "N"}});
    show_file("PLAIN.TXT");
    EXPECT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(row_of("line 80"), 23);
}

TEST_F(ShowFile, ControlSPausesUntilTheNextKey)
{
    make_node_file("PLAIN.TXT", "abc\r\n");
    // Queued before the display starts, so the pause comes ahead of the first character.
    console_push_key(19);
    script({{"", "z"}});  // typed at the first wait, the pause
    show_file("PLAIN.TXT");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(trimmed(snapshots[0][0]), "");  // paused before the first character
    EXPECT_EQ(trimmed(console_row_text(1)), "abc");
}

// Both keys leave by a different path from the prompt's S: the cursor goes from row 1 to row 2 by
// a line end, and the colour stays 3.
TEST_F(ShowFile, ControlKAndControlCStopAtOnceWithALineEnd)
{
    for (std::uint8_t stop_key : {11, 3}) {
        // Each round must start at row 1, or the cursor row checked below would depend on the
        // round before.
        clear_screen();
        make_node_file("PLAIN.TXT", numbered_lines(5));
        set_fore(3);
        console_push_key(stop_key);
        show_file("PLAIN.TXT");
        EXPECT_EQ(row_of("line"), 0) << int(stop_key);
        EXPECT_EQ(console_cursor_row(), 2) << int(stop_key);
        EXPECT_EQ(door.current_fore, 3) << "the colour is not reset on this path";
    }
}

// Another node adds a line to the wall while the caller sits at its first
// page prompt: the display goes on with the wall as it was at the open, to
// its last line and not beyond. The wall is longer than a read block.
TEST_F(ShowFile, AWallThatGrowsWhileShownIsShownAsItWasAtTheOpen)
{
    std::string wall;
    for (int number = 1; number <= 8000; ++number)
        wall += "wall line " + std::to_string(number) + "\r\n";
    make_node_file("WALL.TXT", wall);
    door_test::CallerLine caller;
    bool appended = false;
    std::string received;
    // Collects the caller's bytes at each wait, then acts just once: the keyboard must be empty
    // and the prompt on the screen, so the line is added in the middle of the display.
    host.on_wait([&appended, &received, &caller](unsigned) {
        received += caller.arrived();
        if (appended || console_key_waiting() || !door_test::screen_shows(PAGE_PROMPT))
            return;
        TextFile other_node;
        text_open_append(other_node, "WALL.TXT");
        text_write_line(other_node, "added by another node");
        // Closed before N is typed, so the added line is in the file before the display reads on.
        text_close(other_node);
        appended = true;
        console_push_key('N');
    });
    show_file("WALL.TXT");
    ASSERT_TRUE(appended);
    received += caller.received();
    EXPECT_EQ(received.find("added by another node"), std::string::npos);
    EXPECT_NE(received.find("wall line 8000\r\n"), std::string::npos);
    EXPECT_EQ(received.substr(received.size() - 4), "\x1b[0m") << "the display ended as a whole wall does";
    EXPECT_EQ(trimmed(console_row_text(23)), "wall line 8000");
}

// The colour stays 3 although normal_fore is 7, unlike the empty file, which does reset it.
TEST_F(ShowFile, MissingFileGivesOneLineAndNoColourChange)
{
    set_fore(3);
    door.normal_fore = 7;
    show_file("NOWHERE");
    EXPECT_EQ(trimmed(console_row_text(1)), "File NOWHERE missing - please inform sysop");
    EXPECT_EQ(console_cursor_row(), 2);
    EXPECT_EQ(door.current_fore, 3);
}

TEST_F(ShowFile, EmptyFileSendsNothingAndResetsTheForeground)
{
    make_node_file("EMPTY.TXT", "");
    set_fore(3);
    door.normal_fore = 7;
    show_file("EMPTY.TXT");
    EXPECT_EQ(console_cursor_column(), 1);
    EXPECT_EQ(console_cursor_row(), 1);
    EXPECT_EQ(door.current_fore, 7);
    EXPECT_EQ(fore(), 7);
}

// ANSI red is 1 but the console's red is 4; the bold bit adds 8, which gives 12. Finding just
// "red" on the row shows that the sequences were carried out and not printed.
TEST_F(ShowFile, LocalCopyGoesThroughTheAnsiInterpreter)
{
    make_node_file("ART.ANS", "\x1b[1;31mred\x1b[0m\r\n");
    show_file("ART.ANS");
    EXPECT_EQ(trimmed(console_row_text(1)), "red");
    EXPECT_EQ(console_screen().at(1, 1).attribute & 0x0F, 12);
}

}  // namespace
