// The window kit: frames at their cells, the inside as the current window,
// the growth from the centre, and closing that puts back exactly what was
// there, for nested windows too.
#include <vector>

#include "tests/platform/console/console_fixture.h"

namespace {

// Foreground 15 plus 16 times the background: 15 + 16 * 1 = 0x1F, and with background 4, 0x4F
// below.
constexpr std::uint8_t WHITE_ON_BLUE = 0x1F;
constexpr std::uint8_t WHITE_ON_RED = 0x4F;
constexpr int SINGLE_LINE = 1;

// A window's place in the argument order of open_window, rows before columns. Height and width
// include the frame: {5, 20, 15, 44} covers rows 5 to 19 and columns 20 to 63.
struct Geometry {
    int top;
    int left;
    int height;
    int width;
};

constexpr Geometry MAIN_MENU = {5, 20, 15, 44};
// Covers rows 5 to 14 and columns 8 to 42, so it overlaps the left part of the main menu; the
// nested test relies on that.
constexpr Geometry ABOUT_BOX = {5, 8, 10, 35};

// Opens a window as the setup program does: single frame in the text colours, growing.
void open_setup_window(Geometry window, std::uint8_t attribute)
{
    // The same attribute serves for frame and text, and the two zeros leave out the shadow.
    open_window(window.top, window.left, window.height, window.width, attribute, attribute,
                SINGLE_LINE, 0, 0, true);
}

// Fills the screen with a pattern before each test, so cells that a window fails to put back
// differ from the snapshot taken earlier.
class WindowKitTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_with_pattern();
    }
};

TEST_F(WindowKitTest, FrameAndInsideOfTheMainMenu)
{
    std::vector<Cell> before = snapshot();
    open_setup_window(MAIN_MENU, WHITE_ON_BLUE);
    const ScreenModel& screen = console_screen();
    auto expect_cell = [&](int column, int row, std::uint8_t character) {
        EXPECT_EQ(screen.at(column, row).character, character) << column << "," << row;
        EXPECT_EQ(screen.at(column, row).attribute, WHITE_ON_BLUE) << column << "," << row;
    };
    // The code page 437 single-line corners, in the order top left, top right, bottom left, bottom
    // right; 0xC4 and 0xB3 below are the horizontal and vertical lines.
    expect_cell(20, 5, 0xDA);
    expect_cell(63, 5, 0xBF);
    expect_cell(20, 19, 0xC0);
    expect_cell(63, 19, 0xD9);
    for (int column = 21; column <= 62; ++column) {
        expect_cell(column, 5, 0xC4);
        expect_cell(column, 19, 0xC4);
    }
    for (int row = 6; row <= 18; ++row) {
        expect_cell(20, row, 0xB3);
        expect_cell(63, row, 0xB3);
        for (int column = 21; column <= 62; ++column)
            expect_cell(column, row, ' ');
    }
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            bool outside_frame = row < 5 || row > 19 || column < 20 || column > 63;
            if (outside_frame) {
                // Snapshots hold the cells row by row from index 0, while the screen counts from
                // 1: column 20 of row 5 is cell 4 * 80 + 19 = 339.
                EXPECT_TRUE(screen.at(column, row) == before[(row - 1) * SCREEN_COLUMNS + column - 1])
                    << column << "," << row;
            }
        }
    }

    // The current window lies one cell inside the frame on each side, so later text cannot reach
    // the frame.
    TextWindow inside = console_window();
    EXPECT_EQ(inside.left, 21);
    EXPECT_EQ(inside.top, 6);
    EXPECT_EQ(inside.right, 62);
    EXPECT_EQ(inside.bottom, 18);
    EXPECT_EQ(console_attribute(), WHITE_ON_BLUE);
    EXPECT_EQ(console_cursor_column(), 1);
    EXPECT_EQ(console_cursor_row(), 1);
}

TEST_F(WindowKitTest, TextStaysInsideTheFrame)
{
    open_setup_window(ABOUT_BOX, WHITE_ON_RED);
    // The box has 33 columns and 8 rows inside. Each line of 40 wraps onto a second row, so ten
    // lines take 20 rows and force both wrapping and scrolling against the frame.
    for (int line = 0; line < 10; ++line)
        console_write_line(std::string(40, 'w'));
    const ScreenModel& screen = console_screen();
    for (int row = 5; row <= 14; ++row) {
        EXPECT_NE(screen.at(8, row).character, 'w');
        EXPECT_NE(screen.at(42, row).character, 'w');
    }
    EXPECT_EQ(screen.at(8, 14).character, 0xC0);
    EXPECT_EQ(screen.at(9, 14).character, 0xC4);
}

TEST_F(WindowKitTest, GrowsFromTheCentre)
{
    std::vector<std::vector<Cell>> frames;
    // Takes a picture of the screen at each wait. The growth waits between its steps, so the
    // pictures are its stages, the earliest first.
    host.on_wait([&frames](unsigned) { frames.push_back(snapshot()); });
    open_setup_window(MAIN_MENU, WHITE_ON_BLUE);
    ASSERT_GE(frames.size(), 2u) << "each step is shown by a delay";
    const std::vector<Cell>& first = frames.front();
    auto at = [&first](int column, int row) { return first[(row - 1) * SCREEN_COLUMNS + column - 1]; };
    EXPECT_NE(at(20, 5).character, 0xDA) << "the first step is smaller than the window";
    // The first step must already be a complete small frame within the final one: exactly one top
    // left corner lies strictly inside the finished window's edges.
    int corners_inside = 0;
    for (int row = 6; row <= 18; ++row)
        for (int column = 21; column <= 62; ++column)
            corners_inside += at(column, row).character == 0xDA;
    EXPECT_EQ(corners_inside, 1);
}

TEST_F(WindowKitTest, CloseRestoresCellsWindowColourAndCursor)
{
    // Besides the two real windows: one that covers the whole screen, one that ends in the bottom
    // right corner (rows 20 to 25, columns 70 to 80), and the smallest here, with a single cell
    // inside its frame.
    const Geometry geometries[] = {MAIN_MENU, ABOUT_BOX, {1, 1, 25, 80}, {20, 70, 6, 11}, {2, 2, 3, 3}};
    for (const Geometry& geometry : geometries) {
        SCOPED_TRACE(testing::Message() << geometry.top << "," << geometry.left);
        // A window, colour and cursor unlike the defaults, so a close that merely reset them would
        // fail the checks below.
        console_set_window(3, 3, 30, 20);
        console_set_attribute(0x2A);
        console_goto(4, 5);
        std::vector<Cell> before = snapshot();
        open_setup_window(geometry, WHITE_ON_BLUE);
        // Moves the cursor and overwrites cells, scrolling in the smallest window, before the
        // close has to undo it all.
        console_write_text("inside the window");
        close_window();
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(console_window().left, 3);
        EXPECT_EQ(console_window().bottom, 20);
        EXPECT_EQ(console_attribute(), 0x2A);
        EXPECT_EQ(console_cursor_column(), 4);
        EXPECT_EQ(console_cursor_row(), 5);
    }
}

TEST_F(WindowKitTest, NestedWindowsCloseInTurn)
{
    std::vector<Cell> screen_before = snapshot();
    open_setup_window(MAIN_MENU, WHITE_ON_BLUE);
    console_write_line("Rux-Slab Install Program");
    // A cursor place of its own for the menu. Closing the inner box must return to this state, not
    // to the one before the menu was opened.
    console_goto(3, 4);
    std::vector<Cell> menu = snapshot();

    open_setup_window(ABOUT_BOX, WHITE_ON_RED);
    console_write_line("Version 2.00");
    EXPECT_EQ(console_window().left, 9);
    close_window();

    EXPECT_TRUE(snapshot() == menu);
    EXPECT_EQ(console_window().left, 21);
    EXPECT_EQ(console_window().right, 62);
    EXPECT_EQ(console_attribute(), WHITE_ON_BLUE);
    EXPECT_EQ(console_cursor_column(), 3);
    EXPECT_EQ(console_cursor_row(), 4);

    // The second close goes back one level further, to the pattern and the full-width window.
    close_window();
    EXPECT_TRUE(snapshot() == screen_before);
    EXPECT_EQ(console_window().right, SCREEN_COLUMNS);
}

TEST_F(WindowKitTest, CloseWithNothingOpenChangesNothing)
{
    std::vector<Cell> before = snapshot();
    close_window();
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(WindowKitTest, ShadowDarkensRightAndBelowKeepingCharacters)
{
    std::vector<Cell> before = snapshot();
    // The window covers rows 5 to 14 and columns 20 to 39. Its shadow is that shape moved one row
    // down and two columns right: columns 40 and 41 from row 6 on, and row 15 from column 22 to
    // 41.
    open_window(5, 20, 10, 20, WHITE_ON_BLUE, WHITE_ON_BLUE, SINGLE_LINE, 0x08, 1, false);
    const ScreenModel& screen = console_screen();
    auto original = [&before](int column, int row) { return before[(row - 1) * SCREEN_COLUMNS + column - 1]; };
    for (auto [column, row] : {std::pair{40, 6}, {41, 14}, {41, 15}, {22, 15}, {39, 15}}) {
        EXPECT_EQ(screen.at(column, row).attribute, 0x08) << column << "," << row;
        EXPECT_EQ(screen.at(column, row).character, original(column, row).character);
    }
    // These cells border the shadow: above its start at the right, left of its start below, and
    // one column past its right edge. They must keep their colours too.
    for (auto [column, row] : {std::pair{40, 5}, {21, 15}, {42, 10}})
        EXPECT_TRUE(screen.at(column, row) == original(column, row)) << column << "," << row;
    close_window();
    EXPECT_TRUE(snapshot() == before);
}

TEST(TextAttribute, IsForegroundPlusSixteenTimesBackground)
{
    EXPECT_EQ(text_attribute(15, 1), 0x1F);
    EXPECT_EQ(text_attribute(15, 4), 0x4F);
    EXPECT_EQ(text_attribute(0, 0), 0x00);
}

}  // namespace
