// The sysop chat: banner and colours, the typing sides, word wrap, the rows
// it alternates between, its end from either side; and the eject message.
#include <gtest/gtest.h>

#include "doorcore/door_input.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "tests/doorcore/doorcore_fixture.h"

namespace {

// Runs whole chats inside a single get_key call: F2 opens the chat, which then takes its keys
// until an ESC from either side or an eject. Since the test cannot act while get_key runs, its
// typing and its looks at the screen are queued as steps that run at the waits. The chat uses rows
// 19 to 24, with the banner on row 19 and the first typed line on row 20. Rows begun by the chat's
// start or by Enter carry the marker; rows begun by word wrap do not.
constexpr std::uint8_t F2 = 60;
constexpr std::uint8_t F10 = 68;
constexpr char MARKER = '\xAF';
const std::string BANNER = " The SYSOP wants to chat with you.       [ESC] to exit.";

class SysopChatTest : public DoorcoreTest {
protected:
    // Starts a chat with F2; the steps run one per wait while the keyboard is
    // empty, and the last step's ESC ends the chat.
    void chat(std::vector<std::function<void()>> steps)
    {
        // Added last, so every step of the test has run before the chat ends; without it get_key
        // would go on waiting.
        steps.push_back([] { console_push_key(27); });
        console_push_extended_key(F2);
        type_locally_at_waits(std::move(steps));
        EXPECT_EQ(get_key(), 3);
    }

    // The sysop types keys.
    static std::function<void()> sysop_types(std::string keys)
    {
        // Holds its own copy of the keys, because the step runs long after this function has
        // returned.
        return [keys] { console_push_keys(keys); };
    }

    // Rows 19 to 24 as the test saw them.
    std::vector<std::string> chat_rows;
    std::function<void()> look_at_rows()
    {
        return [this] {
            // A second look replaces the first. Index 0 is row 19, so chat_rows[1] is the first
            // typed row.
            chat_rows.clear();
            for (int row = 19; row <= 24; ++row)
                chat_rows.push_back(screen_row(row));
        };
    }
};

std::string marked(std::string_view text)
{
    return std::string(1, MARKER) + std::string(text);
}

TEST_F(SysopChatTest, SidesTypeInTheirOwnColours)
{
    connect_caller();
    int banner_fore = -1;
    int banner_back = -1;
    // The two empty steps each use up a wait, giving the caller's "cd" time to arrive before the
    // sysop's "e"; otherwise the order "abcde" would not be certain.
    chat({sysop_types("ab"), [this] { caller->type("cd"); }, [] {}, [] {},
          sysop_types("e"), [&] {
              look_at_rows()();
              banner_fore = cell_fore(2, 19);
              banner_back = cell_back(80, 19);
              // The marker holds column 1, so "ab" is in columns 2 and 3, "cd" in 4 and 5, and "e"
              // in 6. Bright cyan is 11 and yellow 14 on the console.
              EXPECT_EQ(cell_fore(2, 20), 11);
              EXPECT_EQ(cell_fore(4, 20), 14);
              EXPECT_EQ(cell_fore(5, 20), 14);
              EXPECT_EQ(cell_fore(6, 20), 11);
          }});
    EXPECT_EQ(chat_rows[0], BANNER);
    EXPECT_EQ(chat_rows[1], marked("abcde"));
    EXPECT_EQ(banner_fore, 0);
    EXPECT_EQ(banner_back, 6);

    // Rows 20 to 24 are each cleared by a cursor move and an erase, both when the chat opens and
    // when it closes.
    std::string clear_talk_rows;
    for (int row = 20; row <= 24; ++row)
        clear_talk_rows += "\x1b[" + std::to_string(row) + ";1f\x1b[K";
    // Bold is sent once, with the first colour; the later changes send only 33 or 36. The lone ESC
    // after "e" is the sysop's closing key, which reaches the caller too.
    std::string expected = "\x1b[19;1f\x1b[30;43m" + BANNER + "\x1b[K\x1b[0m" + clear_talk_rows +
                           "\x1b[20;1f" + marked("\x1b[1;36mab\x1b[33mcd\x1b[36me\x1b") +
                           "\x1b[0m\x1b[19;1f\x1b[K" + clear_talk_rows;
    EXPECT_EQ(caller->received(), expected);
    for (int row = 19; row <= 24; ++row)
        EXPECT_EQ(screen_row(row), "");
    EXPECT_EQ(door.current_fore, 7);
    EXPECT_EQ(door.current_back, 0);
}

// The x's fill columns 2 to 71 and "hello" starts in column 73. Its third letter fills column 75,
// and the letters typed so far move down, with the rest following there.
TEST_F(SysopChatTest, WordCrossingColumn75MovesToTheNextRow)
{
    chat({sysop_types(std::string(70, 'x') + " hello"), look_at_rows()});
    EXPECT_EQ(chat_rows[1], marked(std::string(70, 'x')));
    EXPECT_EQ(chat_rows[2], "hello");
}

// The marker and 74 x's fill columns 1 to 75; with no blank to break at, the other 6 go on the
// next row.
TEST_F(SysopChatTest, RowWithoutBlankBreaksWhereItIs)
{
    chat({sysop_types(std::string(80, 'x')), look_at_rows()});
    EXPECT_EQ(chat_rows[1], marked(std::string(74, 'x')));
    EXPECT_EQ(chat_rows[2], std::string(6, 'x'));
}

// After the backspace "abc" ends in column 71 and "efgh" fills 72 to 75. The word moved must be
// the corrected one, without the "d".
TEST_F(SysopChatTest, BackspaceShortensTheWordThatWraps)
{
    chat({sysop_types(std::string(66, 'x') + " abcd\befgh"), look_at_rows()});
    EXPECT_EQ(chat_rows[1], marked(std::string(66, 'x')));
    EXPECT_EQ(chat_rows[2], "abcefgh");
}

TEST_F(SysopChatTest, EnterOnRow24ContinuesOnRow19OverTheBanner)
{
    chat({sysop_types("1\r2\r3\r4\r"), look_at_rows(), sysop_types("5\rz"), [&] {
              EXPECT_EQ(chat_rows, (std::vector<std::string>{BANNER, marked("1"), marked("2"),
                                                              marked("3"), marked("4"),
                                                              marked("")}));
              look_at_rows()();
          }});
    EXPECT_EQ(chat_rows, (std::vector<std::string>{marked("z"), "", "", marked("3"), marked("4"),
                                                   marked("5")}));
}

// Does without the chat helper, whose added ESC from the sysop could end the chat in the caller's
// place.
TEST_F(SysopChatTest, CallersEscapeEndsTheChat)
{
    connect_caller();
    console_push_extended_key(F2);
    type_locally_at_waits({[this] { caller->type("\x1b"); }});
    EXPECT_EQ(get_key(), 3);
    EXPECT_FALSE(door.in_chat);
}

const std::string EJECT_MESSAGE =
    "The SYSOP has terminated the game and is returning you to the BBS!";

// Two line ends from row 1 put the message on row 3.
TEST_F(SysopChatTest, EjectTellsTheCallerAndEndsTheRun)
{
    connect_caller();
    console_push_extended_key(F10);
    EXPECT_EQ(program_end_code([] { get_key(); }), 0);
    EXPECT_EQ(caller->received(), "\r\n\r\n\x1b[1;37m" + EJECT_MESSAGE);
    EXPECT_EQ(screen_row(3), EJECT_MESSAGE);
}

// All keys are queued at once, since the chat reads them from the same keyboard. "bye" is on row
// 20, and two line ends put the message on row 22.
TEST_F(SysopChatTest, EjectWorksFromInsideTheChat)
{
    console_push_extended_key(F2);
    console_push_keys("bye");
    console_push_extended_key(F10);
    EXPECT_EQ(program_end_code([] { get_key(); }), 0);
    EXPECT_EQ(screen_row(20), marked("bye"));
    EXPECT_EQ(screen_row(22), EJECT_MESSAGE);
}

}  // namespace
