// The screen model: write and scroll rules inside a window, clearing in the
// current colours, cursor moves, colours, video mode and cursor shape.
#include <string>

#include "tests/platform/console/console_fixture.h"

using namespace std::string_literals;

namespace {

// A 5 x 3 window at columns 11-15, rows 6-8, on a screen of dots.
constexpr TextWindow SMALL_WINDOW = {11, 6, 15, 8};
// Differs from the 0x07 that the tests' text starts in, so a stray write outside the window shows
// by its colour as well as its character.
constexpr std::uint8_t DOT_ATTRIBUTE = 0x02;

// Starts each test with a blank small window, the cursor at its top left, and dots in all the
// cells around it. Tests write through the console and then compare the window's rows and the
// dots.
class SmallWindowTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // The dots go in before the window is set and cleared, so the clearing blanks the 15 cells
        // of the window and must leave the rest.
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                console_put_cell(column, row, {'.', DOT_ATTRIBUTE});
        console_set_window(SMALL_WINDOW.left, SMALL_WINDOW.top, SMALL_WINDOW.right,
                           SMALL_WINDOW.bottom);
        console_clear_window();
    }

    // Row 1..3 of the window as text.
    static std::string window_row(int row)
    {
        // Turns a window row, counted from 1, into a screen row and cuts out the window's columns:
        // row 1 is screen row 6, and the cut starts at offset 10 and is 5 long.
        return console_row_text(SMALL_WINDOW.top + row - 1)
            .substr(SMALL_WINDOW.left - 1, SMALL_WINDOW.right - SMALL_WINDOW.left + 1);
    }

    // True when every cell outside the window is still a dot.
    static bool outside_untouched()
    {
        const ScreenModel& screen = console_screen();
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                // All four edges belong to the window, hence the inclusive comparisons.
                bool inside = column >= SMALL_WINDOW.left && column <= SMALL_WINDOW.right &&
                              row >= SMALL_WINDOW.top && row <= SMALL_WINDOW.bottom;
                const Cell& cell = screen.at(column, row);
                if (!inside && (cell.character != '.' || cell.attribute != DOT_ATTRIBUTE))
                    return false;
            }
        return true;
    }
};

// One text written to the blank window and the state it must leave. Each string in rows has to be
// exactly five characters, blanks included, because it is compared with the full width of the
// window.
struct WriteCase {
    const char* name;
    std::string text;
    std::string rows[3];
    int column;  // cursor afterwards, relative
    int row;
    unsigned bells;
};

// Worked examples: after "ab" the cursor is at column 3, so a bare LF puts "cd" at columns 3 and 4
// of the next row. Fifteen letters fill the 5 x 3 window, and the wrap after the last one scrolls
// at once, which leaves the bottom row blank with the cursor at its start. The five control bytes
// in the last case, a zero among them, fill a row like letters do.
const WriteCase WRITE_CASES[] = {
    {"glyphs advance the cursor", "abc", {"abc  ", "     ", "     "}, 4, 1, 0},
    {"a wrap at the right edge", "abcdefg", {"abcde", "fg   ", "     "}, 3, 2, 0},
    {"CR LF starts the next row", "ab\r\ncd", {"ab   ", "cd   ", "     "}, 3, 2, 0},
    {"LF keeps the column", "ab\ncd", {"ab   ", "  cd ", "     "}, 5, 2, 0},
    {"BS steps left without erasing", "abc\b\bX", {"aXc  ", "     ", "     "}, 3, 1, 0},
    {"BS at the left edge stays", "\bA", {"A    ", "     ", "     "}, 2, 1, 0},
    {"CR returns to column 1", "abc\rX", {"Xbc  ", "     ", "     "}, 2, 1, 0},
    {"BEL sounds and draws nothing", "a\ab\a", {"ab   ", "     ", "     "}, 3, 1, 2},
    {"LF on the last row scrolls", "1\r\n2\r\n3\r\n4", {"2    ", "3    ", "4    "}, 2, 3, 0},
    {"filling the last cell scrolls at once", "abcdefghijklmno",
     {"fghij", "klmno", "     "}, 1, 3, 0},
    {"other control bytes are drawn", "\x1B\x01\x7F\x00\x0C"s,
     {"\x1B\x01\x7F\x00\x0C"s, "     ", "     "}, 1, 2, 0},
};

TEST_F(SmallWindowTest, WriteRules)
{
    for (const WriteCase& test : WRITE_CASES) {
        SCOPED_TRACE(test.name);
        console_clear_window();
        // The bells are counted from here, so those of earlier cases do not matter.
        unsigned bells_before = console_screen().bells;
        console_write_text(test.text);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(window_row(row), test.rows[row - 1]) << "row " << row;
        EXPECT_EQ(console_cursor_column(), test.column);
        EXPECT_EQ(console_cursor_row(), test.row);
        EXPECT_EQ(console_screen().bells - bells_before, test.bells);
        EXPECT_TRUE(outside_untouched());
    }
}

// The first call ends row 1 and the empty one ends row 2, so "c" lands at column 1 of row 3:
// ending a line also returns to the left edge.
TEST_F(SmallWindowTest, WriteLineEndsTheLine)
{
    console_write_line("ab");
    console_write_line();
    console_write_text("c");
    EXPECT_EQ(window_row(1), "ab   ");
    EXPECT_EQ(window_row(3), "c    ");
}

TEST_F(SmallWindowTest, TextIsDrawnAndScrolledInTheCurrentColours)
{
    console_set_fore(14);
    console_set_back(1);
    // Fills the window exactly, which scrolls it once: screen row 6 now holds "fghij", moved up
    // with its colours, and row 8 is new. Foreground 14 on background 1 is 14 + 16 * 1 = 0x1E.
    console_write_text("abcdefghijklmno");
    const ScreenModel& screen = console_screen();
    EXPECT_EQ(screen.at(11, 6).attribute, 0x1E);
    EXPECT_EQ(screen.at(11, 8).character, ' ');
    EXPECT_EQ(screen.at(11, 8).attribute, 0x1E) << "the row scrolled in is blank in the current colours";
}

TEST_F(SmallWindowTest, ClearWindowBlanksInTheCurrentColours)
{
    // Text in the old colours comes first, so the clearing has both characters and attributes to
    // replace and a cursor at column 3 of row 2 to bring home.
    console_write_text("abcdefg");
    console_set_fore(14);
    console_set_back(1);
    console_clear_window();
    const ScreenModel& screen = console_screen();
    for (int row = SMALL_WINDOW.top; row <= SMALL_WINDOW.bottom; ++row)
        for (int column = SMALL_WINDOW.left; column <= SMALL_WINDOW.right; ++column) {
            EXPECT_EQ(screen.at(column, row).character, ' ');
            EXPECT_EQ(screen.at(column, row).attribute, 0x1E);
        }
    EXPECT_EQ(console_cursor_column(), 1);
    EXPECT_EQ(console_cursor_row(), 1);
    EXPECT_TRUE(outside_untouched());
}

TEST_F(SmallWindowTest, ClearToEndOfLineStopsAtTheWindowEdge)
{
    console_write_text("abcdefg");
    // Column 2 of the window is screen column 12. Clearing starts at the cursor's own cell, so
    // column 11 keeps its "a" in 0x07 while 12 to 15 become blanks in 0x47, background 4 with the
    // foreground still 7. "fg" on the next row must survive.
    console_goto(2, 1);
    console_set_back(4);
    console_clear_to_eol();
    EXPECT_EQ(window_row(1), "a    ");
    EXPECT_EQ(window_row(2), "fg   ");
    const ScreenModel& screen = console_screen();
    EXPECT_EQ(screen.at(11, 6).attribute, 0x07);
    EXPECT_EQ(screen.at(12, 6).attribute, 0x47);
    EXPECT_EQ(screen.at(15, 6).attribute, 0x47);
    EXPECT_EQ(console_cursor_column(), 2) << "the cursor stays";
    EXPECT_TRUE(outside_untouched());
}

TEST_F(SmallWindowTest, GotoOutsideTheWindowIsIgnored)
{
    console_goto(3, 2);
    // Valid places are columns 1 to 5 and rows 1 to 3. These lie just past each edge, are
    // negative, or are wrong in both directions; a rejected move leaves the cursor where it was
    // and is not clamped to the edge.
    const int outside[][2] = {{0, 1}, {1, 0}, {6, 1}, {1, 4}, {-3, 2}, {6, 4}};
    for (const auto& place : outside) {
        console_goto(place[0], place[1]);
        EXPECT_EQ(console_cursor_column(), 3) << place[0] << "," << place[1];
        EXPECT_EQ(console_cursor_row(), 2) << place[0] << "," << place[1];
    }
    // The far corner is still valid. Relative (5, 3) becomes screen column 11 + 5 - 1 = 15 and row
    // 6 + 3 - 1 = 8.
    console_goto(5, 3);
    EXPECT_EQ(console_screen().cursor_column, 15);
    EXPECT_EQ(console_screen().cursor_row, 8);
}

TEST_F(SmallWindowTest, ImpossibleWindowIsIgnored)
{
    // In turn: a left edge of 0, a right edge left of the left one, a right edge past column 80,
    // and a bottom above the top. Each must leave the earlier window in force.
    const TextWindow impossible[] = {{0, 1, 10, 10}, {5, 5, 4, 10}, {1, 1, 81, 25}, {1, 9, 80, 8}};
    for (const TextWindow& window : impossible) {
        console_set_window(window.left, window.top, window.right, window.bottom);
        TextWindow current = console_window();
        EXPECT_EQ(current.left, SMALL_WINDOW.left);
        EXPECT_EQ(current.bottom, SMALL_WINDOW.bottom);
    }
}

TEST_F(SmallWindowTest, SetWindowPutsTheCursorTopLeft)
{
    console_write_text("abc");
    console_set_window(1, 1, 80, 24);
    EXPECT_EQ(console_screen().cursor_column, 1);
    EXPECT_EQ(console_screen().cursor_row, 1);
}

TEST_F(ConsoleTest, ColoursKeepWhatTheyDoNotSet)
{
    console_set_back(2);
    // Adding 16 to a foreground colour asks for blink. Background 2 and foreground 4 give 0x24
    // with the blink bit on top; a new background then replaces only its own bits, giving 0x64
    // with blink kept.
    console_set_fore(16 + 4);
    EXPECT_EQ(console_attribute(), ATTRIBUTE_BLINK | 0x24);
    console_set_back(6);
    EXPECT_EQ(console_attribute(), ATTRIBUTE_BLINK | 0x64) << "background keeps blink";
    console_set_fore(12);
    EXPECT_EQ(console_attribute(), 0x6C) << "a colour below 16 does not blink";
}

TEST_F(ConsoleTest, VideoModeSwitchClearsTheScreen)
{
    // The window, attribute and text are all changed first, so the switch has something to undo:
    // the "x" at screen cell (10, 10), the narrow window and the colours 0x1F.
    console_set_window(10, 10, 20, 20);
    console_set_attribute(0x1F);
    console_write_text("x");
    console_set_video_mode(7);
    EXPECT_EQ(console_video_mode(), 7);
    EXPECT_EQ(console_screen().at(10, 10).character, ' ');
    EXPECT_EQ(console_window().right, SCREEN_COLUMNS);
    EXPECT_EQ(console_attribute(), 0x07);
}

// The door's window spans whole rows, which scroll as one block: every row
// moves up with its colours, and the status row below the window stays.
TEST_F(ConsoleTest, FullWidthWindowScrollsWholeRowsAndLeavesTheRowBelow)
{
    // A marker on the bottom row, which the window set next leaves out, in colours that no row of
    // the fill uses.
    console_put_cell(5, SCREEN_ROWS, {'S', 0x70});
    console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS - 1);
    // Each row gets its own letter and colour, so a row that moved without its attributes, or
    // moved too far, shows up. Row 1 is written as "B" in colour 1, row 2 as "C" in colour 2.
    for (int row = 1; row < SCREEN_ROWS; ++row) {
        console_set_fore(row % 16);
        console_write_text(std::string(SCREEN_COLUMNS, static_cast<char>('A' + row % 26)));
    }
    // The last write filled the window's last cell and scrolled once already.
    console_write_text("\nz");
    const ScreenModel& screen = console_screen();
    // Of the 24 rows written, two have scrolled away and 22 remain: row 1 shows the third, "D" in
    // colour 3. Below them come one blank row and the row with "z".
    for (int row = 1; row <= SCREEN_ROWS - 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(console_row_text(row), std::string(SCREEN_COLUMNS, static_cast<char>('A' + (row + 2) % 26)));
        EXPECT_EQ(screen.at(SCREEN_COLUMNS, row).attribute, (row + 2) % 16);
    }
    EXPECT_EQ(console_row_text(SCREEN_ROWS - 2), std::string(SCREEN_COLUMNS, ' '));
    EXPECT_EQ(console_row_text(SCREEN_ROWS - 1), "z" + std::string(SCREEN_COLUMNS - 1, ' '));
    EXPECT_EQ(screen.at(5, SCREEN_ROWS).character, 'S');
    EXPECT_EQ(screen.at(5, SCREEN_ROWS).attribute, 0x70);
}

// A full-width window below the top of the screen moves only its own rows:
// the rows above and below it stay as they were.
TEST_F(ConsoleTest, FullWidthWindowLowerDownScrollsOnlyItsRows)
{
    // The markers sit directly above and below the window, at opposite ends of their rows, so a
    // block move that reaches even one row too far changes one of them.
    console_put_cell(1, 2, {'a', 0x1F});
    console_put_cell(80, 7, {'b', 0x2F});
    console_set_window(1, 3, SCREEN_COLUMNS, 6);
    // Five lines in a window of four rows scroll it once, and "one" is lost. CR is needed before
    // each LF, since LF alone keeps the column.
    console_write_text("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    EXPECT_EQ(console_row_text(3).substr(0, 5), "two  ");
    EXPECT_EQ(console_row_text(4).substr(0, 5), "three");
    EXPECT_EQ(console_row_text(5).substr(0, 5), "four ");
    EXPECT_EQ(console_row_text(6).substr(0, 5), "five ");
    const ScreenModel& screen = console_screen();
    EXPECT_EQ(screen.at(1, 2).character, 'a');
    EXPECT_EQ(screen.at(1, 2).attribute, 0x1F);
    EXPECT_EQ(screen.at(80, 7).character, 'b');
    EXPECT_EQ(screen.at(80, 7).attribute, 0x2F);
}

TEST_F(ConsoleTest, CursorShapeBitFiveHides)
{
    // 0x20 in the start value is the bit that hides. A later shape without it shows the cursor
    // again, and its start line is kept.
    console_set_cursor_shape(0x20, 0x00);
    EXPECT_TRUE(console_screen().cursor_hidden);
    console_set_cursor_shape(14, 15);
    EXPECT_FALSE(console_screen().cursor_hidden);
    EXPECT_EQ(console_screen().cursor_start, 14);
}

}  // namespace
