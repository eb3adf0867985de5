// Tests of the local ANSI interpreter on the console's screen model: colours
// of the attribute procedure, clears, cursor moves and positions, tabs, and
// sequences that are cut short or split over several writes.
#include "console/ansi_local.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"

namespace {

// Feeds ANSI text to the local interpreter and checks what reaches the console's screen model:
// characters, attributes and the cursor. The interpreter remembers a half-read sequence, bold and
// blink between calls, so the fixture clears the global ansi_local before and after each test.
// Expected colours come from attribute_of, which puts the foreground in the low four bits and the
// background above them and adds the blink bit on request; attribute_of(12, 1) is 12 + 16 = 28.
constexpr std::uint8_t attribute_of(int fore, int back, bool blink = false)
{
    return static_cast<std::uint8_t>(fore | (back << 4) | (blink ? ATTRIBUTE_BLINK : 0));
}

// The door's text window on a fresh headless console, light grey on black,
// and the interpreter in its start state.
class AnsiLocal : public testing::Test {
protected:
    void SetUp() override
    {
        console_start(PresenterKind::HEADLESS);
        console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS - 1);
        console_set_attribute(attribute_of(7, 0));
        ansi_local = {};
    }
    void TearDown() override
    {
        ansi_local = {};
        console_stop();
    }
    static std::string row(int number) { return console_row_text(number); }
    static std::string row_start(int number, std::size_t length) { return row(number).substr(0, length); }
};

// bold_after is the interpreter's remembered bold, which can differ from the brightness on the
// screen: ESC[m turns colour 4 into 12 yet leaves bold off. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct AttributeCase {
    const char* name;
    const char* text;
    std::uint8_t attribute;
    bool bold_after;
};

class AnsiLocalAttributes : public AnsiLocal, public testing::WithParamInterface<AttributeCase> {};

TEST_P(AnsiLocalAttributes, LeaveTheColoursAndBold)
{
    ansi_local_text(GetParam().text);
    EXPECT_EQ(console_attribute(), GetParam().attribute);
    EXPECT_EQ(ansi_local.ansi_bold, GetParam().bold_after);
}

// Red is 4, and bold adds 8. Parameters take effect from left to right, so 1;31 gives 12, while
// 31;1 leaves 4 and brightens only the next colour, 32 giving 2 + 8 = 10. A 1 standing alone
// brightens the current colour at once. 100 is read as 10 and 0, and the 0 resets.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiLocalAttributes,
    testing::Values(
        AttributeCase{"BoldFirst", "\x1b[1;31m", attribute_of(12, 0), true},
        AttributeCase{"BoldAfterColour", "\x1b[31;1m", attribute_of(4, 0), true},
        AttributeCase{"BoldCarriesOver", "\x1b[31;1m\x1b[32m", attribute_of(10, 0), true},
        AttributeCase{"ResetByZeroM", "\x1b[1;31;44m\x1b[0m", attribute_of(7, 0), false},
        AttributeCase{"ResetByZeroJ", "\x1b[1;31;44m\x1b[0J", attribute_of(7, 0), false},
        AttributeCase{"EmptyBrightensForeground", "\x1b[31;44m\x1b[m", attribute_of(12, 1), false},
        AttributeCase{"OneAloneBrightensForeground", "\x1b[31;44m\x1b[1m", attribute_of(12, 1), true},
        AttributeCase{"ResetWithBackground", "\x1b[1;33m\x1b[0;44m", attribute_of(7, 1), false},
        AttributeCase{"ResetWithForeground", "\x1b[44m\x1b[0;32m", attribute_of(2, 0), false},
        AttributeCase{"BlinkWithBoldStaysSteady", "\x1b[1;32m\x1b[5m", attribute_of(10, 0), true},
        AttributeCase{"BlinkThenColour", "\x1b[5;36m", attribute_of(3, 0, true), false},
        AttributeCase{"BoldBlinkColour", "\x1b[1;5;36m", attribute_of(11, 0, true), true},
        AttributeCase{"ThreeDigitsAreTwoParameters", "\x1b[1;31;44m\x1b[100m", attribute_of(7, 0), false},
        AttributeCase{"UnknownParameterIgnored", "\x1b[1;31m\x1b[7;31m", attribute_of(12, 0), true},
        AttributeCase{"CutShortByCarriageReturn", "\x1b[1;3\r\x1b[32m", attribute_of(2, 0), false},
        AttributeCase{"CutShortByEscape", "\x1b[1;3\x1b[0m", attribute_of(7, 0), false},
        AttributeCase{"LoneEscapeEndsBold", "\x1b[1;31m\x1bx\x1b[32m", attribute_of(2, 0), false}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST_F(AnsiLocal, TwoJAndTwoMClearTheWindow)
{
    for (const char* clear : {"\x1b[2J", "\x1b[2m"}) {
        console_clear_window();
        ansi_local_text("some text");
        ansi_local_text(clear);
        EXPECT_EQ(row(1), std::string(SCREEN_COLUMNS, ' ')) << clear + 1;
        EXPECT_EQ(console_cursor_column(), 1);
        EXPECT_EQ(console_cursor_row(), 1);
    }
}

TEST_F(AnsiLocal, FormFeedClearsTheWindowEvenInsideASequence)
{
    // The form feed clears the window without ending the open sequence: the 1; before it joins the
    // 31m after it, and X appears at the home position in 4 + 8 = 12.
    ansi_local_text("text\x1b[1;");
    ansi_local_char('\x0C');
    EXPECT_EQ(row(1), std::string(SCREEN_COLUMNS, ' '));
    ansi_local_text("31mX");
    EXPECT_EQ(console_screen().at(1, 1).attribute, attribute_of(12, 0));
}

TEST_F(AnsiLocal, PlainTextIsWrittenAndSequencesAreNot)
{
    ansi_local_text("A\x1b[1;31mB\x1b[0mC\r\n");
    EXPECT_EQ(row_start(1, 4), "ABC ");
    EXPECT_EQ(console_screen().at(2, 1).attribute, attribute_of(12, 0));
    EXPECT_EQ(console_screen().at(3, 1).attribute, attribute_of(7, 0));
    EXPECT_EQ(console_cursor_row(), 2);
}

TEST_F(AnsiLocal, SequenceSplitOverSeveralWrites)
{
    ansi_local_text("\x1b");
    ansi_local_text("[1;3");
    ansi_local_char('1');
    ansi_local_text("mX");
    EXPECT_EQ(row_start(1, 2), "X ");
    EXPECT_EQ(console_screen().at(1, 1).attribute, attribute_of(12, 0));
}

struct PositionCase {
    const char* text;
    int column;
    int row;
};

class AnsiLocalPositions : public AnsiLocal, public testing::WithParamInterface<PositionCase> {};

TEST_P(AnsiLocalPositions, MoveTheCursor)
{
    console_goto(10, 8);
    ansi_local_text(GetParam().text);
    EXPECT_EQ(console_cursor_column(), GetParam().column) << GetParam().text + 1;
    EXPECT_EQ(console_cursor_row(), GetParam().row) << GetParam().text + 1;
}

// H and f take the row first, and a missing number counts as 1. A move that would leave the window
// is dropped whole, not cut short at the edge: from column 10, 9D reaches 1 but 10D leaves the
// cursor at 10.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiLocalPositions,
    testing::Values(
        PositionCase{"\x1b[10;5H", 5, 10},
        PositionCase{"\x1b[10;5f", 5, 10},
        PositionCase{"\x1b[3;12H", 12, 3},
        PositionCase{"\x1b[H", 1, 1},
        PositionCase{"\x1b[;H", 1, 1},
        PositionCase{"\x1b[5;H", 1, 5},
        PositionCase{"\x1b[5H", 1, 5},
        PositionCase{"\x1b[0;0H", 10, 8},      // outside the window: ignored
        PositionCase{"\x1b[A", 10, 7},
        PositionCase{"\x1b[3A", 10, 5},
        PositionCase{"\x1b[8A", 10, 8},        // row 0 would be off the screen
        PositionCase{"\x1b[7A", 10, 1},
        PositionCase{"\x1b[2B", 10, 10},
        PositionCase{"\x1b[12C", 22, 8},
        PositionCase{"\x1b[9D", 1, 8},
        PositionCase{"\x1b[10D", 10, 8},
        PositionCase{"\x1b[u", 10, 8}));       // nothing saved yet

TEST_F(AnsiLocal, CursorRightStopsAtTheLastColumn)
{
    // 79 + 3 is past column 80, so the cursor does not move at all; 79 + 1 just fits.
    console_goto(79, 4);
    ansi_local_text("\x1b[3C");
    EXPECT_EQ(console_cursor_column(), 79);
    ansi_local_text("\x1b[1C");
    EXPECT_EQ(console_cursor_column(), 80);
}

TEST_F(AnsiLocal, SaveAndRestoreTheCursor)
{
    console_goto(7, 3);
    ansi_local_text("\x1b[s");
    console_goto(1, 12);
    ansi_local_text("\x1b[u");
    EXPECT_EQ(console_cursor_column(), 7);
    EXPECT_EQ(console_cursor_row(), 3);
}

TEST_F(AnsiLocal, ClearToTheEndOfTheLine)
{
    ansi_local_text("abcdef\x1b[3D\x1b[K");
    EXPECT_EQ(row_start(1, 6), "abc   ");
    EXPECT_EQ(console_cursor_column(), 4);
}

TEST_F(AnsiLocal, TabsGoToTheNextMultipleOfEight)
{
    // A tab goes to column 8 or 16 itself, not to the column after it.
    ansi_local_char('\t');
    EXPECT_EQ(console_cursor_column(), 8);
    ansi_local_char('\t');
    EXPECT_EQ(console_cursor_column(), 16);
    EXPECT_EQ(row_start(1, 16), std::string(16, ' '));
}

TEST_F(AnsiLocal, TabInsideASequenceIsWrittenAndNotCollected)
{
    // From column 1 the tab moves to 8 and X takes that cell, leaving the cursor at 9. The
    // sequence carries on around the tab as 1;31.
    ansi_local_text("\x1b[1;\t31mX");
    EXPECT_EQ(console_cursor_column(), 9);
    EXPECT_EQ(console_screen().at(8, 1).attribute, attribute_of(12, 0));
}

TEST_F(AnsiLocal, CarriageReturnDropsTheSequenceUnwritten)
{
    // The carriage return ends the sequence but does not move the cursor; otherwise cd would
    // overwrite ab.
    ansi_local_text("ab\x1b[1;3\rcd");
    EXPECT_EQ(row_start(1, 5), "abcd ");
    EXPECT_EQ(console_attribute(), attribute_of(7, 0));
}

TEST_F(AnsiLocal, LoneEscapeIsWrittenWithTheCharacterAfterIt)
{
    ansi_local_text("a\x1bxb");
    EXPECT_EQ(row_start(1, 5), std::string("a\x1bxb "));
}

TEST_F(AnsiLocal, ShiftOutWritesTheCollectedTextAndALineEnd)
{
    // The literal is split because b is a hexadecimal digit and would be taken into \x0E. The
    // collected [12 comes out without its escape, followed by the \x0E itself, and b starts the
    // next row.
    ansi_local_text("\x1b[12\x0E" "b");
    EXPECT_EQ(row_start(1, 5), std::string("[12\x0E "));
    EXPECT_EQ(row_start(2, 2), "b ");
}

TEST_F(AnsiLocal, ResetEndsSequenceBoldAndBlink)
{
    // This leaves three things for the reset to undo: bold, blink and a sequence open at 3. Once
    // they are gone, 1m is plain text.
    ansi_local_text("\x1b[1;5m\x1b[3");
    ansi_reset();
    ansi_local_text("1mX");
    EXPECT_EQ(row_start(1, 3), "1mX");
    EXPECT_FALSE(ansi_local.ansi_bold);
    EXPECT_FALSE(ansi_local.ansi_blink);
}

}  // namespace
