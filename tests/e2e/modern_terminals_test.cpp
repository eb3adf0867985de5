// Callers on today's terminals: an xterm-type terminal, which does not home
// the cursor on a clear and sends escape sequences for its cursor and
// function keys, DEL for Backspace and CR LF for Enter; and a UTF-8 one,
// found out by the door, beside a code page 437 caller on the same wall.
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

    // "Y" to the line typed and "N" to another one: back at the menu.
    void accept_the_line()
    {
        caller.send("Y");
        ASSERT_TRUE(caller.wait_for_text(ANOTHER_PROMPT)) << screens(*sysop, caller);
        caller.send("N");
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
    }

    // The line accepted, and Quit at the menu.
    void accept_the_line_and_quit()
    {
        accept_the_line();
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

// "Café ▒▒" as the caller types it, as the files hold it, and as UTF-8.
constexpr std::string_view TYPED_UTF8 = "Caf\xc3\xa9 \xe2\x96\x92\xe2\x96\x92";
constexpr std::string_view STORED_CODE_PAGE_437 = "Caf\x82 \xb1\xb1";
const std::string TITLE_FRAME(50, '*');

class Utf8Caller : public XtermCaller {
protected:
    Utf8Caller() { caller.set_terminal(CallerTerminal::UTF8_XTERM); }
};

TEST_F(Utf8Caller, SeesAndTypesUtf8WhileTheWallStaysCodePage437)
{
    start_caller_at_menu();
    EXPECT_EQ(row_on_both_screens(TITLE_FRAME), TITLE_ROW - 1) << screens(*sysop, caller);
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text(ENTER_PROMPT)) << screens(*sysop, caller);
    caller.send(std::string(TYPED_UTF8) + "\r");
    ASSERT_TRUE(caller.wait_for_text(OKAY_PROMPT)) << screens(*sysop, caller);
    EXPECT_NE(caller.screen_text().find("   " + std::string(TYPED_UTF8) + "\n\n" +
                                        std::string(TYPED_UTF8) + "\n"),
              std::string::npos)
        << screens(*sysop, caller);
    accept_the_line();
    caller.send("R");
    ASSERT_TRUE(caller.wait_for_text(CONTINUE_PROMPT)) << screens(*sysop, caller);
    EXPECT_NE(caller.screen_text().find(TYPED_UTF8), std::string::npos) << screens(*sysop, caller);
    caller.send(" Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, STORED_CODE_PAGE_437}));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines({STORED_CODE_PAGE_437}));
    EXPECT_NE(caller.received().find(TYPED_UTF8), std::string::npos);
    EXPECT_EQ(caller.received().find(STORED_CODE_PAGE_437), std::string::npos);

    // The next caller of the node, on a code page 437 terminal, reads it.
    CallerLine next_caller;
    write_file(node_path("RUX.CTL"),
               dos_lines({"BBSTYPE DOORSYS", "DEVICE1 " + next_caller.device()}));
    start_door();
    ASSERT_TRUE(next_caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
        << screens(*sysop, next_caller);
    next_caller.send("R");
    ASSERT_TRUE(next_caller.wait_for_text(CONTINUE_PROMPT)) << screens(*sysop, next_caller);
    EXPECT_NE(next_caller.received().find(STORED_CODE_PAGE_437), std::string::npos);
    EXPECT_NE(next_caller.screen_text().find(TYPED_UTF8), std::string::npos)
        << screens(*sysop, next_caller);
    EXPECT_NE(sysop->screen_text().find(TYPED_UTF8), std::string::npos) << screens(*sysop, caller);
    next_caller.send(" Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, next_caller);
}

}  // namespace

constexpr std::string_view RIP_QUERY = "\x1b[!";
constexpr std::string_view RIP_REPLY = "RIPSCRIP015400";
constexpr std::string_view QUIT_ENTRY_TEXT = "    -    Quit";  // as sent, after its colours

// How many times the text was sent.
std::size_t times_sent(const std::string& received, std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = received.find(text); at != std::string::npos; at = received.find(text, at + 1))
        ++count;
    return count;
}

// A PC terminal with RIP on, which answers the cursor-position reports as
// well as the RIP query: its RIP reply, before its reports (typed ahead of
// the query) or after them, never reaches the menu as keys.
TEST_F(DoorNode, RipTerminalThatReportsItsCursorGivesTheMenuNoKeys)
{
    for (bool reply_before_reports : {true, false}) {
        SCOPED_TRACE(reply_before_reports ? "reply before the reports" : "reply after the reports");
        CallerLine rip_caller;
        write_file(node_path("RUX.CTL"), dos_lines({"BBSTYPE DOORSYS", "DEVICE1 " + rip_caller.device()}));
        write_drop_file(door_sys("John Doe", 60));
        if (reply_before_reports)
            rip_caller.send(RIP_REPLY);
        start_door();
        ASSERT_TRUE(rip_caller.wait_for_bytes(RIP_QUERY, START_TIMEOUT)) << screens(*sysop, rip_caller);
        if (!reply_before_reports)
            rip_caller.send(RIP_REPLY);
        ASSERT_TRUE(rip_caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, rip_caller);
        EXPECT_FALSE(rip_caller.wait_for_text(CONTINUE_PROMPT, std::chrono::milliseconds(500)))
            << screens(*sysop, rip_caller);
        EXPECT_EQ(times_sent(rip_caller.received(), QUIT_ENTRY_TEXT), 1u) << screens(*sysop, rip_caller);
        rip_caller.send("Q");
        EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, rip_caller);
    }
}
