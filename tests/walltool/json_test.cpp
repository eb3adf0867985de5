// "json": one object per line of the ANSI wall as the screen shows it, with
// its text and its runs of one colour.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"

namespace {

using JsonWall = WallNode;

struct JsonCase {
    const char* name;
    std::string wall;
    // Objects but the last end with a comma and a newline, the last with a newline alone. An empty
    // wall leaves this empty, so the whole output expected is "[\n]\n".
    std::string objects;  // the lines between "[" and "]"
};

// A span's object in the PC colours given.
std::string span(std::string_view text, int fore, int back = 0, bool blink = false)
{
    // Indexed by PC colour number with no bounds check, so fore and back must lie in 0..15. The
    // order is the PC's, not ANSI's: blue is 1, red is 4, and 6 is the brown #aa5500.
    static constexpr const char* WEB[] = {"#000000", "#0000aa", "#00aa00", "#00aaaa",
                                          "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
                                          "#555555", "#5555ff", "#55ff55", "#55ffff",
                                          "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
    // The text goes in unescaped, so a case passes it already in JSON form, as the one with quotes
    // and backslashes does.
    return "{\"text\":\"" + std::string(text) + "\",\"fore\":" + std::to_string(fore) +
           ",\"back\":" + std::to_string(back) + ",\"blink\":" + (blink ? "true" : "false") +
           ",\"color\":\"" + WEB[fore] + "\",\"background\":\"" + WEB[back] + "\"}";
}

// A line's object.
std::string line(int number, std::string_view text, const std::string& spans)
{
    // The spans are pasted as given: the caller puts the commas between them, and an empty string
    // makes the "spans":[] of an empty line.
    return "{\"line\":" + std::to_string(number) + ",\"text\":\"" + std::string(text) +
           "\",\"spans\":[" + spans + "]}";
}

TEST_F(JsonWall, EachLineHasItsTextAndColouredSpans)
{
    // Colours are worked out from the sequences: ESC[1;31m is red, PC colour 4, made bright by
    // bold, so 4 + 8 = 12, and the 0 in ESC[0;32m drops the bold again, leaving 2. In the art case
    // the two cells before the block in row 2 are never written, so they form a span of their own
    // in the default grey 7.
    const JsonCase cases[] = {
        {"door-written lines, colour carried to the next line",
         "\x1b[1;31mHot \x1b[0;32mCool\r\nstill green\r\n",
         line(1, "Hot Cool", span("Hot ", 12) + "," + span("Cool", 2)) + ",\n" +
             line(2, "still green", span("still green", 2)) + "\n"},
        {"background and blink", "\x1b[0;5;1;33;44mWarn\r\n",
         line(1, "Warn", span("Warn", 14, 1, true)) + "\n"},
        {"a sequence cut at the end shows nothing of it", "\x1b[1;32mok\r\n\x1b[1;3",
         line(1, "ok", span("ok", 10)) + "\n"},
        {"a sequence cut by another keeps only the second", "\x1b[1;3\x1b[0;36mx\r\n",
         line(1, "x", span("x", 3)) + "\n"},
        {"art seeded with cursor moves lands where a screen puts it",
         "\x1b[2J\x1b[1;1H\xdc\xdc\x1b[2;3H\x1b[1;35m\xdb\x1b[1;1H\r\n",
         line(1, "▄▄", span("▄▄", 7)) + ",\n" +
             line(2, "  █", span("  ", 7) + "," + span("█", 13)) + "\n"},
        {"quotes, backslashes and control glyphs", "\"a\\b\"\x01\r\n",
         line(1, "\\\"a\\\\b\\\"☺", span("\\\"a\\\\b\\\"☺", 7)) + "\n"},
        {"an empty line in the middle", "a\r\n\r\nb\r\n",
         line(1, "a", span("a", 7)) + ",\n" + line(2, "", "") + ",\n" +
             line(3, "b", span("b", 7)) + "\n"},
        {"an empty wall", "", ""},
    };
    for (const JsonCase& test_case : cases) {
        // The ASCII wall stays empty, so the text expected can come from the ANSI wall alone.
        write_walls(test_case.wall, "");
        ASSERT_EQ(run_tool("json", {}), 0) << test_case.name;
        EXPECT_EQ(output, "[\n" + test_case.objects + "]\n") << test_case.name;
    }
}

TEST_F(JsonWall, LastKeepsTheNewestLinesNumberedFromOne)
{
    write_walls("one\r\ntwo\r\nthree\r\n", "");
    ASSERT_EQ(run_tool("json", {"--last", "2"}), 0);
    EXPECT_EQ(output, "[\n" + line(1, "two", span("two", 7)) + ",\n" +
                          line(2, "three", span("three", 7)) + "\n]\n");
}

}  // namespace
