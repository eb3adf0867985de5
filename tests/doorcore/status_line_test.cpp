// The status line: its layout, the time left as the clock moves and as the
// sysop adds or takes time, the end of the run when time is up, and the
// help line.
#include <gtest/gtest.h>

#include "doorcore/door_input.h"
#include "doorcore/door_state.h"
#include "doorcore/status_line.h"
#include "platform/console/console.h"
#include "platform/host/clock.h"
#include "tests/doorcore/doorcore_fixture.h"

namespace {

// Draws the status line under a fake clock and reads it back from row 25, below the door's text
// window. The fixture grants 30 minutes from 12:00:00, so each expected time is 30:00 less the
// clock's advance, plus or minus the sysop's keys. The line is redrawn either by
// update_status_line or by get_key during its wait. Keys must be queued before get_key, which acts
// on function keys itself and returns at an ordinary one, hence the closing "x".
constexpr std::uint8_t F1 = 59;
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F8 = 66;
constexpr int STATUS_ROW = 25;

using StatusLineTest = DoorcoreTest;

// The time shown from column 74 of the status row.
std::string shown_time()
{
    // Index 73 is column 74. The row comes without trailing blanks, and substr throws if fewer
    // than 73 characters are left, so call this only after the line has been drawn.
    return screen_row(STATUS_ROW).substr(73);
}

// The name starts in column 1, the title in column 24 and the time in column 74. Drawing must give
// back the cursor and the window, but not the colour: 12 is set before and 7 is found after.
TEST_F(StatusLineTest, LayoutNamesTitleAndTime)
{
    console_goto(7, 4);
    console_set_fore(12);
    update_status_line();
    std::string expected = "JOHN DOE";
    expected.resize(23, ' ');
    expected += "Rux Slab - Version 2.00 - Node 1";
    expected.resize(73, ' ');
    expected += "30:00";
    EXPECT_EQ(screen_row(STATUS_ROW), expected);
    EXPECT_EQ(cell_fore(1, STATUS_ROW), 7);
    EXPECT_EQ(cell_back(80, STATUS_ROW), 1);
    EXPECT_FALSE(door.status_dirty);
    EXPECT_EQ(console_cursor_column(), 7);
    EXPECT_EQ(console_cursor_row(), 4);
    EXPECT_EQ(console_window().bottom, SCREEN_ROWS - 1);
    EXPECT_EQ(console_attribute() & 0x0F, 7);
    EXPECT_FALSE(console_screen().cursor_hidden);
}

// A time of up to six characters starts in column 74; longer ones start further left so that they
// end in column 79. For example, 32767:00 fills columns 72 to 79.
struct LongTimeCase {
    std::uint16_t minutes;
    const char* row_end;  // columns 70 to 80, the blank in 80 cut
    const char* row_end_a_second_later;
};

// However long the time left, it ends before the last column, whose writing
// would scroll the whole screen up.
TEST_F(StatusLineTest, LongTimeLeftNeverScrollsTheScreen)
{
    const LongTimeCase cases[] = {
        {999, "    999:00", "    998:59"},
        {1000, "   1000:00", "    999:59"},
        {32767, "  32767:00", "  32766:59"},
    };
    for (const LongTimeCase& entry : cases) {
        door.time_left_minutes = entry.minutes;
        // The round before moved the clock on by a second, so the start is set to the present time
        // again; otherwise the second case would begin at 999:59.
        TimeOfDay now = time_of_day();
        door.start_hour = static_cast<std::uint16_t>(now.hour);
        door.start_minute = static_cast<std::uint16_t>(now.minute);
        door.start_second = static_cast<std::uint16_t>(now.second);
        console_goto(1, 1);
        console_write_text("top row");
        update_status_line();
        EXPECT_EQ(screen_row(1).substr(0, 7), "top row") << entry.minutes;
        EXPECT_EQ(screen_row(STATUS_ROW).substr(0, 8), "JOHN DOE") << entry.minutes;
        EXPECT_EQ(screen_row(STATUS_ROW).substr(69), entry.row_end) << entry.minutes;
        host.advance(1'000);
        update_status_line();
        EXPECT_EQ(screen_row(1).substr(0, 7), "top row") << entry.minutes;
        EXPECT_EQ(screen_row(STATUS_ROW).substr(69), entry.row_end_a_second_later) << entry.minutes;
    }
}

TEST_F(StatusLineTest, TimeLeftFollowsTheClockAndTheSysopKeys)
{
    update_status_line();
    EXPECT_EQ(shown_time(), "30:00");
    host.advance(90'000);
    update_status_line();
    EXPECT_EQ(shown_time(), "28:30");
    // With 28:30 on the line the answer is 29, so the minute already begun still counts.
    EXPECT_EQ(time_left(), 29);
    console_push_extended_key(F7);
    console_push_keys("x");
    get_key();
    update_status_line();
    EXPECT_EQ(shown_time(), "33:30");
}

// Nothing here calls update_status_line: get_key must redraw even though a key is already waiting.
// 30:00 less 1:01 is 28:59.
TEST_F(StatusLineTest, WaitRefreshesOnItsFirstPass)
{
    host.advance(61'000);
    console_push_keys("x");
    get_key();
    EXPECT_EQ(shown_time(), "28:59");
}

// Six presses of five minutes take all 30. No ordinary key is queued, so get_key can end only
// through the end of the run, which must also restore the window.
TEST_F(StatusLineTest, TakingAllTheTimeEndsTheRunAtTheNextRefresh)
{
    connect_caller();
    for (int press = 0; press < 6; ++press)
        console_push_extended_key(F8);
    EXPECT_EQ(program_end_code([] { get_key(); }), 0);
    EXPECT_EQ(door.time_adjust_minutes, -30);
    EXPECT_EQ(caller->received(), "\r\n");
    EXPECT_EQ(console_window().bottom, SCREEN_ROWS - 1);
}

// The line's refresh is what ends the run when time is up, so with the line off a caller with 0
// minutes still gets his key.
TEST_F(StatusLineTest, WithoutTheStatusLineTimeIsNotEnforced)
{
    door.status_line_on = false;
    door.time_left_minutes = 0;
    console_push_keys("x");
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(screen_row(STATUS_ROW), "");
}

TEST_F(StatusLineTest, ElapsedTimeCrossesMidnight)
{
    door.start_hour = 23;
    door.start_minute = 59;
    door.start_second = 30;
    // This second host supplies the clock from here on, so the advances below must be made on it
    // and not on the fixture's host.
    FakeHost late_host({23, 59, 30, 0});
    // 75 seconds lead to 00:00:45, a smaller time of day than the start; the elapsed time must
    // still be 1:15, leaving 28:45.
    late_host.advance(75'000);
    ElapsedTime elapsed = elapsed_time();
    EXPECT_EQ(elapsed.hours, 0);
    EXPECT_EQ(elapsed.minutes, 1);
    EXPECT_EQ(elapsed.seconds, 15);
    update_status_line();
    EXPECT_EQ(shown_time(), "28:45");
    late_host.advance(2 * 3600 * 1000);
    elapsed = elapsed_time();
    EXPECT_EQ(elapsed.hours, 2);
    EXPECT_EQ(elapsed.minutes, 1);
}

TEST_F(StatusLineTest, HelpLineTogglesWithTheStatusLine)
{
    update_status_line();
    console_push_extended_key(F1);
    console_push_keys("x");
    get_key();
    // \xB3 is the vertical bar of code page 437. The blank after each one also ends the hex
    // escape, which would otherwise take in following hex digits such as F.
    std::string help = " F1=Help Toggel \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";
    EXPECT_EQ(help.size(), 61u);
    EXPECT_EQ(screen_row(STATUS_ROW).substr(0, 61), help);
    EXPECT_TRUE(door.help_line_shown);

    console_push_extended_key(F1);
    console_push_keys("x");
    get_key();
    EXPECT_FALSE(door.help_line_shown);
    EXPECT_FALSE(door.status_dirty);
    EXPECT_EQ(screen_row(STATUS_ROW).substr(0, 9), "JOHN DOE ");
}

}  // namespace
