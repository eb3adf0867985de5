// The sysop's function keys on the door's own console while a caller sits
// at the menu: the help line, the chat, five minutes more or less, eject.
#include <filesystem>
#include <functional>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;
constexpr int BANNER_ROW = 19;
constexpr int CHAT_ROW = 20;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int FIVE_MINUTES = 5 * SECONDS_PER_MINUTE;
// How far the clock may run on between two readings of the status line.
constexpr int CLOCK_SLACK_SECONDS = 60;
constexpr std::string_view HELP_LINE =
    " F1=Help Toggel │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │";
constexpr std::string_view CHAT_BANNER = "The SYSOP wants to chat with you.       [ESC] to exit.";
constexpr CellColour BANNER_COLOUR{0, 6};
constexpr CellColour STATUS_COLOUR{7, 1};
constexpr int CALLER_CHAT_COLOUR = 14;
constexpr int SYSOP_CHAT_COLOUR = 11;

// The banner, then the caller's "hi" and the sysop's "yo" after the marker.
void expect_chat_colours(const std::function<CellColour(int, int)>& colour_at)
{
    EXPECT_EQ(colour_at(2, BANNER_ROW), BANNER_COLOUR);
    EXPECT_EQ(colour_at(2, CHAT_ROW).fore, CALLER_CHAT_COLOUR);
    EXPECT_EQ(colour_at(3, CHAT_ROW).fore, CALLER_CHAT_COLOUR);
    EXPECT_EQ(colour_at(4, CHAT_ROW).fore, SYSOP_CHAT_COLOUR);
    EXPECT_EQ(colour_at(5, CHAT_ROW).fore, SYSOP_CHAT_COLOUR);
}

class SysopKeys : public DoorNode {
protected:
    void SetUp() override { start_caller_at_menu(); }

    // The status line as the sysop sees it.
    std::string status_row() { return sysop->screen_lines()[STATUS_ROW - 1]; }

    // The remaining time the status line shows, in seconds; -1 if none.
    int status_seconds() { return status_line_seconds(*sysop); }

    // Ends the run from the menu.
    void quit()
    {
        caller.send("Q");
        EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    }
};

TEST_F(SysopKeys, F1ShowsTheHelpLineAndASecondF1TheStatusLineAgain)
{
    sysop->send_key(TerminalKey::F1);
    ASSERT_TRUE(wait_until([&] { return status_row().starts_with(HELP_LINE); })) << status_row();
    EXPECT_EQ(sysop->cell_colour(2, STATUS_ROW), STATUS_COLOUR);
    sysop->send_key(TerminalKey::F1);
    ASSERT_TRUE(wait_until([&] { return status_row().starts_with("JOHN DOE "); })) << status_row();
    EXPECT_EQ(caller.screen_text().find("F1=Help"), std::string::npos) << caller.screen_text();
    quit();
}

TEST_F(SysopKeys, F2ChatsWithEachSideInItsColourUntilEscape)
{
    sysop->send_key(TerminalKey::F2);
    ASSERT_TRUE(caller.wait_for_text(CHAT_BANNER)) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text(CHAT_BANNER)) << screens(*sysop, caller);
    caller.send("hi");
    ASSERT_TRUE(sysop->wait_for_text("»hi")) << screens(*sysop, caller);
    sysop->send("yo");
    ASSERT_TRUE(caller.wait_for_text("»hiyo")) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text("»hiyo")) << screens(*sysop, caller);

    expect_chat_colours([&](int column, int row) { return caller.cell_colour(column, row); });
    expect_chat_colours([&](int column, int row) { return sysop->cell_colour(column, row); });

    caller.send("\x1b");
    ASSERT_TRUE(wait_until([&] {
        return caller.screen_text().find(CHAT_BANNER) == std::string::npos &&
               caller.screen_text().find(MENU_LAST_ENTRY) != std::string::npos;
    })) << screens(*sysop, caller);
    ASSERT_TRUE(wait_until([&] { return sysop->screen_text().find("»hiyo") == std::string::npos; }))
        << screens(*sysop, caller);
    EXPECT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY));
    quit();
}

TEST_F(SysopKeys, F7AndF8MoveTheTimeLeftByFiveMinutes)
{
    ASSERT_TRUE(wait_until([&] { return status_seconds() > 0; })) << status_row();
    int before = status_seconds();
    sysop->send_key(TerminalKey::F7);
    ASSERT_TRUE(wait_until([&] { return status_seconds() > before + FIVE_MINUTES / 2; }))
        << status_row();
    int added = status_seconds();
    EXPECT_LE(added, before + FIVE_MINUTES);
    EXPECT_GT(added, before + FIVE_MINUTES - CLOCK_SLACK_SECONDS);

    sysop->send_key(TerminalKey::F8);
    sysop->send_key(TerminalKey::F8);
    ASSERT_TRUE(wait_until([&] { return status_seconds() < before - FIVE_MINUTES / 2; }))
        << status_row();
    int taken = status_seconds();
    EXPECT_LE(taken, before - FIVE_MINUTES);
    EXPECT_GT(taken, before - FIVE_MINUTES - CLOCK_SLACK_SECONDS);
    quit();
}

TEST_F(SysopKeys, F10EjectsTheCallerWithExitCodeZero)
{
    sysop->send_key(TerminalKey::F10);
    EXPECT_TRUE(caller.wait_for_text(
        "The SYSOP has terminated the game and is returning you to the BBS!"))
        << screens(*sysop, caller);
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    // The eject message has no line end; the report follows it on the row
    // and wraps.
    std::string shown = sysop->screen_text();
    std::erase(shown, '\n');
    EXPECT_NE(shown.find("returning you to the BBS!Normal Termination"), std::string::npos)
        << sysop->screen_text();
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

}  // namespace
