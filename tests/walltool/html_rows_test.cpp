// "html": the rows of the page's <pre>, one line each, every run of one
// colour a span of its PC colour classes, the glyphs in Unicode with the
// characters HTML gives a meaning escaped.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"

namespace {

using HtmlRows = WallNode;

struct HtmlCase {
    const char* name;
    std::string wall;
    std::string rows;  // the <pre>'s text
};

// The text of the page's <pre>.
std::string pre_text(const std::string& page)
{
    constexpr std::string_view START = "<pre class=\"wall\">";
    const std::size_t start = page.find(START);
    const std::size_t end = page.find("</pre>");
    if (start == std::string::npos || end == std::string::npos)
        return "no <pre> in: " + page;
    return page.substr(start + START.size(), end - start - START.size());
}

TEST_F(HtmlRows, EachRunOfOneColourIsASpanOfItsClasses)
{
    const HtmlCase cases[] = {
        {"colours carried to the next line, background and blink",
         "\x1b[1;31mHot \x1b[0;5;33;44mWarn\r\nnext\r\n",
         "<span class=\"f12\">Hot </span><span class=\"f6 b1 k\">Warn</span>\n"
         "<span class=\"f6 b1 k\">next</span>\n"},
        {"markup characters escaped, quotes as they are", "a&b<c>\"d\r\n",
         "<span class=\"f7\">a&amp;b&lt;c&gt;\"d</span>\n"},
        {"code page 437 glyphs", "\x01\xdb\xc4\r\n", "<span class=\"f7\">☺█─</span>\n"},
        {"blanks on a background kept, on black dropped", "\x1b[44mx \x1b[40m  \r\n",
         "<span class=\"f7 b1\">x </span>\n"},
        {"an empty line in the middle", "a\r\n\r\nb\r\n",
         "<span class=\"f7\">a</span>\n\n<span class=\"f7\">b</span>\n"},
        {"an empty wall", "", ""},
    };
    for (const HtmlCase& test_case : cases) {
        write_walls(test_case.wall, "");
        ASSERT_EQ(run_tool("html", {}), 0) << test_case.name;
        EXPECT_EQ(pre_text(output), test_case.rows) << test_case.name;
    }
}

// The page is read as text too: its title keeps no byte that would act on
// a terminal, and is escaped as the rows are.
TEST_F(HtmlRows, TitleTakesNoControlBytes)
{
    ASSERT_EQ(run_tool("html", {"--title", "Slab\x1b[2J\x07 Board <1>\x7f"}), 0);
    EXPECT_NE(output.find("<title>Slab[2J Board &lt;1&gt;</title>"), std::string::npos) << output;
}

}  // namespace
