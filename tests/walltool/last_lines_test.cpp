// "ansi --last N" and "ascii --last N": the last lines of a wall as the
// screen shows them, rewritten whole, whatever the wall holds.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"

namespace {

using LastLines = WallNode;

struct LastLinesCase {
    const char* name;
    // Goes into the ANSI wall in one test and into the ASCII wall in the other; the other wall is
    // left empty.
    std::string wall;
    const char* last;
    std::string shown;
};

// A row's colour sequence starts with 0 and names both foreground and background, so a row looks
// the same whatever was printed before it. In BRIGHT_RED the bold 1 has to follow the 0, which
// would otherwise clear it.
constexpr std::string_view GREEN = "\x1b[0;32;40m";
constexpr std::string_view BRIGHT_RED = "\x1b[0;1;31;40m";
constexpr std::string_view GREY = "\x1b[0;37;40m";
constexpr std::string_view RESET = "\x1b[0m";

TEST_F(LastLines, AnsiWallRowsComeOutWholeInTheirColours)
{
    // Shared by the first two cases: asking for two of three lines and for ten of two must give
    // the same bytes.
    const std::string two_lines = std::string(BRIGHT_RED) + "Hot" + std::string(RESET) + "\r\n" +
                                  std::string(GREEN) + "Cool" + std::string(RESET) + "\r\n";
    // Rows are counted on the screen, not by line ends: the art case has one CR LF but gives three
    // rows, the untouched middle one being just a reset and a line end. In "colour kept across
    // lines" the row shown has no sequence of its own in the wall, yet comes out with the red set
    // in the row above. The literals split after \x1b and \x1a because the next letter is a hex
    // digit and would be read as part of the escape.
    const LastLinesCase cases[] = {
        {"last two of three",
         "\x1b[1;32mfirst\r\n\x1b[1;31mHot\r\n\x1b[0;32mCool\r\n", "2", two_lines},
        {"more asked than there are", "\x1b[1;31mHot\r\n\x1b[0;32mCool\r\n", "10", two_lines},
        {"colour kept across lines", "\x1b[1;31mHot\r\nHot\r\n", "1",
         std::string(BRIGHT_RED) + "Hot" + std::string(RESET) + "\r\n"},
        {"sequence cut at the end", "\x1b[0;32mCool\r\n\x1b[1;3", "5",
         std::string(GREEN) + "Cool" + std::string(RESET) + "\r\n"},
        // The CR ends the sequence unwritten, so the line feed alone moves on.
        {"sequence cut by a line end", "ab\x1b[1;3\r\ncd\r\n", "5",
         std::string(GREY) + "ab" + std::string(RESET) + "\r\n" + std::string(GREY) + "  cd" +
             std::string(RESET) + "\r\n"},
        {"art placed by cursor moves", "\x1b[2J\x1b[3;5HMid\x1b[1;1HTop\r\n", "3",
         std::string(GREY) + "Top" + std::string(RESET) + "\r\n" + std::string(RESET) + "\r\n" +
             std::string(GREY) + "    Mid" + std::string(RESET) + "\r\n"},
        {"control bytes as blanks", "a\x01\x1b" "b\r\n", "1",
         std::string(GREY) + "a  b" + std::string(RESET) + "\r\n"},
        {"nothing after a Ctrl-Z", "kept\r\n\x1a" "dropped\r\n", "5",
         std::string(GREY) + "kept" + std::string(RESET) + "\r\n"},
    };
    for (const LastLinesCase& test_case : cases) {
        write_walls(test_case.wall, "");
        ASSERT_EQ(run_tool("ansi", {"--last", test_case.last}), 0) << test_case.name;
        EXPECT_EQ(output, test_case.shown) << test_case.name;
    }
}

TEST_F(LastLines, AsciiWallLinesComeOutPlain)
{
    // With lone LFs the column is kept: "two" starts after the 3 columns of "one", and "three"
    // after 3 + 3 = 6. A wrapped line counts as two rows, so 85 characters fill both rows asked
    // for, 80 and then 5.
    const LastLinesCase cases[] = {
        {"last two of three", "one\r\ntwo\r\nthree\r\n", "2", "two\r\nthree\r\n"},
        // A lone LF moves down without going back, on a caller's screen too.
        {"lone LF line ends, last line without one", "one\ntwo\nthree", "2",
         "   two\r\n      three\r\n"},
        {"a line longer than the screen wraps", std::string(85, 'x') + "\r\n", "2",
         std::string(80, 'x') + "\r\nxxxxx\r\n"},
        {"empty wall", "", "3", ""},
    };
    for (const LastLinesCase& test_case : cases) {
        write_walls("", test_case.wall);
        ASSERT_EQ(run_tool("ascii", {"--last", test_case.last}), 0) << test_case.name;
        EXPECT_EQ(output, test_case.shown) << test_case.name;
    }
}

TEST_F(LastLines, TenLinesWithoutACount)
{
    std::string wall;
    for (int n = 1; n <= 12; ++n)
        wall += "line " + std::to_string(n) + "\r\n";
    write_walls("", wall);
    ASSERT_EQ(run_tool("ascii", {}), 0);
    EXPECT_EQ(output.substr(0, 8), "line 3\r\n");
    EXPECT_EQ(output.size(), wall.size() - 16);
}

}  // namespace
