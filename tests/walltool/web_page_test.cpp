// The door keeps the HTMLWALL page up to date (its node's, and the other
// nodes' of its directory), and the page, opened in a real browser, shows
// the ASCII wall's text line by line in the PC colours.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <filesystem>
#include <thread>

#include "tests/e2e/door_node.h"
#include "tests/support/detached_run.h"
#include "tests/hosts/add_line_run.h"
#include "tests/walltool/browser.h"
#include "tests/walltool/wall_node.h"

namespace {

// Each code colours the text up to the next code, blanks included, so this line shows as "Hot and
// cool" in three runs: "Hot " in colour 12, "and " in 2 and "cool" in 9.
constexpr std::string_view CODED_LINE = "`@Hot `2and `9cool";

// Written as a browser reports a computed colour, not as the style sheet spells it: colour 12 is
// #ff5555 there, and hex ff, 55, 55 is 255, 85, 85.
constexpr std::string_view LIGHT_RED = "rgb(255, 85, 85)";
constexpr std::string_view GREEN = "rgb(0, 170, 0)";
constexpr std::string_view LIGHT_BLUE = "rgb(85, 85, 255)";
constexpr std::string_view LIGHT_GREEN = "rgb(85, 255, 85)";

// The lines of a file of CR LF lines.
std::vector<std::string> dos_file_lines(const std::string& contents)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts only once its CR LF is found, so "a\r\nb\r\n" gives two lines with no empty
    // third, and text after the last CR LF is left out.
    for (std::size_t end; (end = contents.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(contents.substr(start, end - start));
    return lines;
}

// The computed colour of the span with the text, or "" when there is none.
std::string span_colour(const BrowserView& view, std::string_view text)
{
    // The match is exact and the first one wins: a run's trailing blank belongs to its text, so
    // "Hot" would not find "Hot ".
    for (const auto& [span_text, colour] : view.spans)
        if (span_text == text)
            return colour;
    return "";
}

// One add-line dialogue that keeps the line; with back_at_menu, until the
// menu shows again.
template <typename Caller>
void add_one_line(Caller& caller, std::string_view line, bool back_at_menu = true)
{
    type_line(caller, std::string(line) + "\r", line);
    // A failed ASSERT leaves only this function, which must return void for it; the calling test
    // goes on with its next step.
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?"));
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?"));
    caller.send("N");
    // Without this wait the caller can first look at what the door shows between the answer and
    // the menu.
    if (back_at_menu) {
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY));
    }
}

class WebPage : public DoorNode {
protected:
    // The sysop's line for a page in a directory that is not there.
    std::string page_failure_line() const
    {
        // The control file names the page relative to the node's directory, but the message is
        // expected with the full path, symbolic links resolved.
        return "ruxslab: HTMLWALL page not written: creating " +
               std::filesystem::canonical(node.path()).string() +
               "/www/wall.html: No such file or directory";
    }
    // Two visits' worth of dialogues are stored whatever became of the page,
    // and ERROR.LOG has the page's failure once.
    void expect_lines_kept_and_one_note()
    {
        EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "first line", "second line"}));
        const std::string error_log = node_file("ERROR.LOG");
        // The line ends on both sides make the message a whole line of the log, not a part of a
        // longer one.
        EXPECT_NE(error_log.find("\r\n" + page_failure_line() + "\r\n"), std::string::npos) << error_log;
        // The first and the last find agree only if the text does not occur twice, so the second
        // failed renewal must not have added another entry.
        EXPECT_EQ(error_log.find("Error Log"), error_log.rfind("Error Log")) << error_log;
    }
};

TEST_F(WebPage, PageThatCannotBeWrittenIsToldOnceAndTheVisitGoesOn)
{
    // The www directory is not made here, which is what makes each renewal fail.
    start_caller_at_menu(dos_lines({"HTMLWALL www/wall.html"}));
    add_one_line(caller, "first line", false);
    EXPECT_TRUE(sysop->wait_for_wrapped_text(page_failure_line())) << sysop->screen_text();
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
    add_one_line(caller, "second line");
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    expect_lines_kept_and_one_note();
}

TEST_F(WebPage, PageThatCannotBeWrittenIsOnStandardErrorWithoutATerminal)
{
    write_control_file("DOORSYS", dos_lines({"HTMLWALL www/wall.html"}));
    write_drop_file(door_sys("John Doe", 60));
    DetachedRun run;
    // The run lasts as long as the door, so it has its own thread while this one plays the caller.
    std::thread door([&] { run = run_detached(ruxslab_binary(), {"/P" + drop_directory}, node.path()); });
    // Not an ASSERT: returning before the join would destroy a running thread object, which ends
    // the whole test program.
    EXPECT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << caller.screen_text();
    add_one_line(caller, "first line");
    add_one_line(caller, "second line");
    caller.send("Q");
    // The thread writes run, so its fields may be read only after this.
    door.join();
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    // Compared whole: two failed renewals give one message, and nothing else may be on standard
    // error.
    EXPECT_EQ(run.standard_error, page_failure_line() + "\n");
    expect_lines_kept_and_one_note();
}

TEST_F(WebPage, DoorRenewsThePageABrowserShowsAsTheWallInItsColours)
{
    std::filesystem::create_directory(node_path("www"));
    start_caller_at_menu(dos_lines({"HTMLWALL " + node_path("www/Wall Page.html")}));
    // Reaching the menu writes no page; the first stored line does.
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
    // Only the second node's control file asks for a page here, yet the door is started for the
    // fixture's own node.
    write_file(node_path("RUX2.CTL"), dos_lines({"BBSNAME Node Two", "HTMLWALL two.html"}));
    start_caller_at_menu();
    add_line_and_quit(caller, CODED_LINE, CODED_LINE);
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    const BrowserView view = open_in_browser(node_path("two.html"), node.path());
    EXPECT_EQ(view.lines, dos_file_lines(node_file(ASCII_WALL)));
    // The title shows that the page was made with the other node's BBSNAME.
    EXPECT_NE(node_file("two.html").find("<title>Node Two</title>"), std::string::npos);
}

TEST_F(WebPage, PageRenewedAfterEachDialogueIsThePageRuxwallRendersWhole)
{
    start_caller_at_menu(dos_lines({"HTMLWALL wall.html", "BBSNAME Board One"}));
    for (const char* line : {"`@first line", "`2second line", "third line"}) {
        add_one_line(caller, line);
        // The title must equal the BBSNAME above, as it stands in the page's head and the two
        // pages are compared byte for byte.
        const DetachedRun whole =
            run_detached(ruxwall_binary(), {"html", "--title", "Board One"}, node.path());
        ASSERT_EQ(whole.exit_code, 0) << whole.standard_error;
        EXPECT_EQ(node_file("wall.html"), whole.standard_output) << "after " << line;
        // With no buffer and size 0 the call answers the attribute's size, or -1 when there is
        // none, so above 0 means a record that is not empty.
        EXPECT_GT(getxattr(node_path("wall.html").c_str(), "user.ruxslab.page", nullptr, 0), 0)
            << "the page's record, for the next renewal";
    }
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
}

TEST_F(WebPage, DialogueThatAddsNothingLeavesThePageAlone)
{
    // This is no page the door could write, so any renewal would change it.
    write_file(node_path("wall.html"), "the page as it was");
    start_caller_at_menu(dos_lines({"HTMLWALL wall.html"}));
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send("never kept\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?")) << screens(*sysop, caller);
    // The same key opened the dialogue from the menu; sent at this question it leaves without
    // keeping the line, so the wait before it matters.
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("[Q]")) << screens(*sysop, caller);
    caller.send("Q");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file("wall.html"), "the page as it was");
}

}  // namespace
