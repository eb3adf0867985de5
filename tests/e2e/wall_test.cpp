// A caller writes on the wall and reads it back: the five files the door
// writes, byte for byte, and the colours the caller's terminal shows.
#include <functional>

#include "tests/e2e/door_node.h"

namespace {

constexpr std::string_view CODED_LINE = "`4Red `$yellow and `%white";
constexpr std::string_view PLAIN_LINE = "Red yellow and white";
constexpr std::string_view ANSI_LINE = "\x1b[0;31mRed \x1b[1;33myellow and \x1b[1;37mwhite";

constexpr int RED = 4;
constexpr int LIGHT_GREEN = 10;
constexpr int YELLOW = 14;
constexpr int WHITE = 15;

// The colours of the three coloured words of PLAIN_LINE, and of the line
// written before, wherever they stand on a screen.
void expect_line_colours(const std::vector<std::string>& lines,
                         const std::function<CellColour(int, int)>& colour_at,
                         bool with_earlier_line)
{
    ScreenPlace line = find_on_screen(lines, PLAIN_LINE);
    ASSERT_NE(line.row, 0);
    EXPECT_EQ(colour_at(line.column, line.row).fore, RED);
    EXPECT_EQ(colour_at(line.column + 4, line.row).fore, YELLOW);   // "yellow"
    EXPECT_EQ(colour_at(line.column + 15, line.row).fore, WHITE);   // "white"
    if (with_earlier_line) {
        ScreenPlace earlier = find_on_screen(lines, EARLIER_PLAIN_LINE);
        ASSERT_NE(earlier.row, 0);
        EXPECT_EQ(colour_at(earlier.column, earlier.row).fore, LIGHT_GREEN);
    }
}

class WallRun : public DoorNode {};

TEST_F(WallRun, AddedLineReachesAllFiveFilesAndReadsBackInColour)
{
    start_caller_at_menu();
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send(std::string(CODED_LINE) + "\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay? Yes/No/Abort")) << screens(*sysop, caller);
    expect_line_colours(caller.screen_lines(),
                        [&](int column, int row) { return caller.cell_colour(column, row); },
                        false);
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line? Y/N")) << screens(*sysop, caller);
    caller.send("N");
    caller.send("R");
    ASSERT_TRUE(caller.wait_for_text("Press any Key to Continue")) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text("Press any Key to Continue")) << screens(*sysop, caller);

    expect_line_colours(caller.screen_lines(),
                        [&](int column, int row) { return caller.cell_colour(column, row); },
                        true);
    expect_line_colours(sysop->screen_lines(),
                        [&](int column, int row) { return sysop->cell_colour(column, row); },
                        true);
    caller.send(" ");
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);

    EXPECT_EQ(node_file(ANSI_WALL), dos_lines({EARLIER_ANSI_LINE, ANSI_LINE}));
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, PLAIN_LINE}));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines({ANSI_LINE}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({PLAIN_LINE}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "JOHN DOE : Red yellow and white"}));
}

}  // namespace
