// The door keeps the HTMLWALL page up to date (its node's, and the other
// nodes' of its directory), and the page, opened in a real browser, shows
// the ASCII wall's text line by line in the PC colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/door_node.h"
#include "tests/hosts/add_line_run.h"
#include "tests/walltool/browser.h"

namespace {

constexpr std::string_view CODED_LINE = "`@Hot `2and `9cool";

constexpr std::string_view LIGHT_RED = "rgb(255, 85, 85)";
constexpr std::string_view GREEN = "rgb(0, 170, 0)";
constexpr std::string_view LIGHT_BLUE = "rgb(85, 85, 255)";
constexpr std::string_view LIGHT_GREEN = "rgb(85, 255, 85)";

// The lines of a file of CR LF lines.
std::vector<std::string> dos_file_lines(const std::string& contents)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = contents.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(contents.substr(start, end - start));
    return lines;
}

// The computed colour of the span with the text, or "" when there is none.
std::string span_colour(const BrowserView& view, std::string_view text)
{
    for (const auto& [span_text, colour] : view.spans)
        if (span_text == text)
            return colour;
    return "";
}

class WebPage : public DoorNode {};

TEST_F(WebPage, DoorRenewsThePageABrowserShowsAsTheWallInItsColours)
{
    std::filesystem::create_directory(node_path("www"));
    start_caller_at_menu(dos_lines({"HTMLWALL " + node_path("www/Wall Page.html")}));
    EXPECT_FALSE(std::filesystem::exists(node_path("www/Wall Page.html")));
    add_line_and_quit(caller, CODED_LINE, CODED_LINE);
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);

    // Written beside and moved into place: the page alone is left.
    const auto entries = std::filesystem::directory_iterator(node_path("www"));
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);

    const BrowserView view = open_in_browser(node_path("www/Wall Page.html"), node.path());
    EXPECT_EQ(view.lines, dos_file_lines(node_file(ASCII_WALL)));
    EXPECT_EQ(span_colour(view, "Hot "), LIGHT_RED);
    EXPECT_EQ(span_colour(view, "and "), GREEN);
    EXPECT_EQ(span_colour(view, "cool"), LIGHT_BLUE);
    EXPECT_EQ(span_colour(view, EARLIER_PLAIN_LINE), LIGHT_GREEN);
}

TEST_F(WebPage, DoorRenewsTheOtherNodesPagesToo)
{
    write_file(node_path("RUX2.CTL"), dos_lines({"BBSNAME Node Two", "HTMLWALL two.html"}));
    start_caller_at_menu();
    add_line_and_quit(caller, CODED_LINE, CODED_LINE);
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    const BrowserView view = open_in_browser(node_path("two.html"), node.path());
    EXPECT_EQ(view.lines, dos_file_lines(node_file(ASCII_WALL)));
    EXPECT_NE(node_file("two.html").find("<title>Node Two</title>"), std::string::npos);
}

TEST_F(WebPage, DialogueThatAddsNothingLeavesThePageAlone)
{
    write_file(node_path("wall.html"), "the page as it was");
    start_caller_at_menu(dos_lines({"HTMLWALL wall.html"}));
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send("never kept\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?")) << screens(*sysop, caller);
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("[Q]")) << screens(*sysop, caller);
    caller.send("Q");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file("wall.html"), "the page as it was");
}

}  // namespace
