// Callers on today's terminals: an xterm-type terminal, which does not home
// the cursor on a clear and sends escape sequences for its cursor and
// function keys, DEL for Backspace and CR LF for Enter.
#include "tests/e2e/door_node.h"

namespace {

constexpr std::string_view CLEAR = "\x1b[2J";
constexpr std::string_view ENTER_PROMPT = "Enter your line";
constexpr std::string_view OKAY_PROMPT = "Is this Okay? Yes/No/Abort";
constexpr std::string_view ANOTHER_PROMPT = "Add Another Line? Y/N";
constexpr std::string_view CONTINUE_PROMPT = "Press any Key to Continue";
constexpr int TITLE_ROW = 3;  // after the blank line and the frame's top
constexpr int ENTER_PROMPT_ROW = 5;
constexpr int WALL_FIRST_ROW = 1;

// How many clears the caller has been sent.
std::size_t clears(const std::string& received)
{
    std::size_t count = 0;
    for (std::size_t at = received.find(CLEAR); at != std::string::npos;
         at = received.find(CLEAR, at + 1))
        ++count;
    return count;
}

class XtermCaller : public DoorNode {
protected:
    XtermCaller() { caller.set_terminal(CallerTerminal::XTERM); }

    // The row of a text on the caller's screen, which the sysop's must share.
    int row_on_both_screens(std::string_view text)
    {
        int caller_row = find_on_screen(caller.screen_lines(), text).row;
        EXPECT_EQ(find_on_screen(sysop->screen_lines(), text).row, caller_row) << text;
        return caller_row;
    }

    // "Y" to the line typed, "N" to another one, and Quit at the menu.
    void accept_the_line_and_quit()
    {
        caller.send("Y");
        ASSERT_TRUE(caller.wait_for_text(ANOTHER_PROMPT)) << screens(*sysop, caller);
        caller.send("N");
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
        caller.send("Q");
        EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    }
};

TEST_F(XtermCaller, ScreensStandAtTheirRowsAndCursorKeysDoNothingAtTheMenu)
{
    start_caller_at_menu();
    EXPECT_EQ(row_on_both_screens(TITLE_TEXT), TITLE_ROW) << screens(*sysop, caller);

    std::size_t clears_at_menu = clears(caller.received());
    for (TerminalKey key :
         {TerminalKey::UP, TerminalKey::HOME, TerminalKey::F1, TerminalKey::PAGE_DOWN})
        caller.send_key(key);
    caller.send("R");
    ASSERT_TRUE(caller.wait_for_text(CONTINUE_PROMPT)) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text(CONTINUE_PROMPT)) << screens(*sysop, caller);
    EXPECT_EQ(clears(caller.received()), clears_at_menu + 1) << "a key of a sequence was a choice";
    EXPECT_EQ(row_on_both_screens(EARLIER_PLAIN_LINE), WALL_FIRST_ROW) << screens(*sysop, caller);

    caller.send(" A");
    ASSERT_TRUE(caller.wait_for_text(ENTER_PROMPT)) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text(ENTER_PROMPT)) << screens(*sysop, caller);
    EXPECT_EQ(row_on_both_screens(ENTER_PROMPT), ENTER_PROMPT_ROW) << screens(*sysop, caller);
    caller.send("\x1b[Aok\x1b[D\r");
    ASSERT_TRUE(caller.wait_for_text(OKAY_PROMPT)) << screens(*sysop, caller);
    accept_the_line_and_quit();
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "ok"}));
}

TEST_F(XtermCaller, DeleteErasesAndCarriageReturnLineFeedAddsExactlyOneLine)
{
    start_caller_at_menu();
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text(ENTER_PROMPT)) << screens(*sysop, caller);
    caller.send("Hi thxy\x7f\x7f" "ere\r\n");
    ASSERT_TRUE(caller.wait_for_text(OKAY_PROMPT)) << screens(*sysop, caller);
    EXPECT_NE(caller.screen_text().find("   Hi there\n"), std::string::npos)
        << screens(*sysop, caller);
    accept_the_line_and_quit();

    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "Hi there"}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({"Hi there"}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "JOHN DOE : Hi there"}));
}

}  // namespace
