// Block art on the web page, as a browser draws it: rows touch as on the PC
// screen, so a column of full blocks or double lines shows no gaps, and a
// coloured background stays in its own row.
#include <gtest/gtest.h>

#include <vector>

#include "tests/walltool/browser.h"
#include "tests/walltool/wall_node.h"

namespace {

constexpr int ART_ROWS = 8;
constexpr int WINDOW_WIDTH = 400;
constexpr int WINDOW_HEIGHT = 400;
constexpr int LIT = 128;
constexpr int DARK = 64;
constexpr int GLIMMER = 24;  // a glyph's antialiased edge

// White full blocks (DBh), blanks, white double lines (BAh); then a row of
// blue background, an empty row and another blue row.
std::string block_art_wall()
{
    std::string wall;
    for (int row = 0; row < ART_ROWS; ++row)
        wall += "\x1b[1;37m\xdb\xdb\xdb\xdb    \xba\xba\r\n";
    wall += "\x1b[0;37;44m        \x1b[0m\r\n\r\n\x1b[0;37;44m        \x1b[0m\r\n";
    return wall;
}

// Whether the pixel is white-ish (a glyph), lit at all (a glyph's edge too),
// or blue (the background).
bool white(const Screenshot& shot, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
    return shot.pixels[at] > LIT && shot.pixels[at + 1] > LIT && shot.pixels[at + 2] > LIT;
}
bool lit(const Screenshot& shot, int x, int y)
{
    return shot.brightness(x, y) > GLIMMER;
}
bool blue(const Screenshot& shot, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
    return shot.pixels[at] < DARK && shot.pixels[at + 2] > LIT;
}

// The runs of rows where the column is as asked: first row and height.
struct PixelRun {
    int first;
    int height;
};
std::vector<PixelRun> runs_in_column(const Screenshot& shot, int x, bool (*is)(const Screenshot&, int, int))
{
    std::vector<PixelRun> runs;
    for (int y = 0; y < shot.height; ++y) {
        if (!is(shot, x, y))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().height == y)
            ++runs.back().height;
        else
            runs.push_back({y, 1});
    }
    return runs;
}

using BlockArtPage = WallNode;

TEST_F(BlockArtPage, RowsTouchAndBackgroundsStayInTheirRows)
{
    write_walls(block_art_wall(), "");
    ASSERT_EQ(run_tool("html", {}), 0);
    write_file("wall.html", output);
    const Screenshot shot =
        screenshot_in_browser(node.file_path("wall.html"), node.path(), WINDOW_WIDTH, WINDOW_HEIGHT);
    ASSERT_EQ(shot.width, WINDOW_WIDTH);

    // Every column that the art draws in white from its top to its bottom
    // is lit without a break, also at a glyph's antialiased edge: the
    // blocks' columns and the two strokes of the double lines, three groups
    // of columns at least.
    int tallest = 0;
    for (int x = 0; x < shot.width; ++x)
        for (const PixelRun& run : runs_in_column(shot, x, white))
            tallest = std::max(tallest, run.height);
    std::vector<int> art_columns;
    int row_pitch = 0;
    for (int x = 0; x < shot.width; ++x) {
        const std::vector<PixelRun> runs = runs_in_column(shot, x, white);
        if (runs.empty() || runs.back().first + runs.back().height - runs.front().first < tallest / 2)
            continue;
        art_columns.push_back(x);
        const int top = runs.front().first;
        const int bottom = runs.back().first + runs.back().height;
        for (int y = top; y < bottom; ++y)
            EXPECT_TRUE(lit(shot, x, y)) << "a gap between rows at " << x << "," << y;
        row_pitch = (bottom - top) / ART_ROWS;
    }
    int groups = 0;
    for (std::size_t i = 0; i < art_columns.size(); ++i)
        groups += i == 0 || art_columns[i] != art_columns[i - 1] + 1 ? 1 : 0;
    EXPECT_GE(groups, 3) << "no column of blocks and double lines found";
    ASSERT_GT(row_pitch, 0);

    // The blue rows are one row high each, the empty row between them too.
    const std::vector<PixelRun> blue_rows = runs_in_column(shot, art_columns.front() + 2, blue);
    ASSERT_EQ(blue_rows.size(), 2U);
    const int gap = blue_rows[1].first - (blue_rows[0].first + blue_rows[0].height);
    EXPECT_NEAR(blue_rows[0].height, row_pitch, 1);
    EXPECT_NEAR(blue_rows[1].height, row_pitch, 1);
    EXPECT_NEAR(gap, row_pitch, 1);
}

}  // namespace
