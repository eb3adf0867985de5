// The keyboard buffer: extended keys in two reads, waiting through the host,
// and the echoed line input with its editing and its 126-character limit.
#include <string>

#include "tests/platform/console/console_fixture.h"

using namespace std::string_literals;

namespace {

// One push queues two reads: a 0 first, then the scan code 59, both ahead of the 'a' pushed later.
TEST_F(ConsoleTest, ExtendedKeyComesInTwoReads)
{
    console_push_extended_key(59);
    console_push_key('a');
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_key(), 0);
    EXPECT_TRUE(console_key_waiting()) << "the scan code waits for the next read";
    EXPECT_EQ(console_read_key(), 59);
    EXPECT_EQ(console_read_key(), 'a');
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(ConsoleTest, KeyWaitingNeverWaits)
{
    EXPECT_FALSE(console_key_waiting());
    EXPECT_EQ(host.waits(), 0u);
}

TEST_F(ConsoleTest, ReadKeyWaitsOnTheHostUntilAKeyComes)
{
    // The hook runs in each wait and the count already includes the current one, so two waits
    // bring nothing and the read must go on to a third.
    host.on_wait([this](unsigned) {
        if (host.waits() == 3)
            console_push_key('x');
    });
    EXPECT_EQ(console_read_key(), 'x');
    EXPECT_EQ(host.waits(), 3u);
    EXPECT_EQ(console_row_text(1).substr(0, 1), " ") << "no echo";
}

struct LineCase {
    const char* name;
    std::string keys;
    std::string line;
};

// The s suffix keeps the zero bytes in the text. In "a\0Hb\0;\r" each 0 takes the byte after it
// along, so neither H nor ; reaches the line.
const LineCase LINE_CASES[] = {
    {"plain", "abc\r", "abc"},
    {"backspace erases the last", "abc\b\bd\r", "ad"},
    {"backspace on an empty line does nothing", "\b\bab\r", "ab"},
    {"extended keys are passed over", "a\0Hb\0;\r"s, "ab"},
    {"control keys are passed over", "a\x1B\tb\x01\r", "ab"},
    {"code page 437 characters are kept", "\x82t\xE9\r", "\x82t\xE9"},
    {"empty", "\r", ""},
};

TEST_F(ConsoleTest, ReadLineEditsAndEchoes)
{
    for (const LineCase& test : LINE_CASES) {
        SCOPED_TRACE(test.name);
        console_clear_window();
        console_push_keys(test.keys);
        EXPECT_EQ(console_read_line(), test.line);
        EXPECT_EQ(console_row_text(1), test.line + std::string(80 - test.line.size(), ' '));
        EXPECT_EQ(console_cursor_column(), 1) << "Enter ends the line";
        EXPECT_EQ(console_cursor_row(), 2);
    }
}

TEST_F(ConsoleTest, ReadLineHoldsAtMost126Characters)
{
    // Of the 130 keys the line takes 126 and drops four; the backspace then removes the 126th. The
    // 125 left show as 80 on row 1 and 45 on row 2.
    console_push_keys(std::string(130, 'x') + "\b\r");
    EXPECT_EQ(console_read_line(), std::string(125, 'x'));
    EXPECT_EQ(console_row_text(1), std::string(80, 'x'));
    EXPECT_EQ(console_row_text(2), std::string(45, 'x') + std::string(35, ' '))
        << "the keys past the limit were not echoed";
}

TEST_F(ConsoleTest, ReadLineBackspaceStepsBackOverAWrap)
{
    // The window is five columns wide, so f wraps to its second row. The first backspace erases f;
    // the second must go back to row 1 and erase e at column 5. Enter then moves down to row 2.
    console_set_window(11, 6, 15, 8);
    console_push_keys("abcdef\b\b\r");
    EXPECT_EQ(console_read_line(), "abcd");
    EXPECT_EQ(console_row_text(6).substr(10, 5), "abcd ");
    EXPECT_EQ(console_row_text(7).substr(10, 5), "     ");
    EXPECT_EQ(console_cursor_row(), 2);
}

TEST_F(ConsoleTest, ReadLineWaitsOnTheHostForItsKeys)
{
    // The hook picks the key by the cursor: z at columns 1 and 2, Enter at column 3. The line ends
    // only if each z is echoed before the next wait.
    host.on_wait([](unsigned) { console_push_key(console_screen().cursor_column < 3 ? 'z' : '\r'); });
    EXPECT_EQ(console_read_line(), "zz");
    EXPECT_GT(host.waits(), 0u);
}

}  // namespace
