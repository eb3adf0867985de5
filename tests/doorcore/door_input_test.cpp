// Key and line input: the sysop's function keys, the swallowed keys, the
// text-key mapping, command stacking and the carrier watch.
#include <gtest/gtest.h>

#include "doorcore/door_input.h"
#include "doorcore/door_state.h"
#include "doorcore/status_line.h"
#include "platform/console/console.h"
#include "tests/doorcore/doorcore_fixture.h"
#include "tests/exitlog/run_end.h"

namespace {

using DoorInputTest = DoorcoreTest;

// Scan codes for console_push_extended_key, which is a different way in from console_push_keys: 72
// pushed here is the up arrow, while 72 pushed as a plain key would be the letter H.
constexpr std::uint8_t F1 = 59;
constexpr std::uint8_t F2 = 60;
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F8 = 66;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t HOME = 71;
constexpr std::uint8_t UP_ARROW = 72;

TEST_F(DoorInputTest, FunctionAndExtendedKeysNeverReachTheProgram)
{
    // F2 (60) and F10 (68) are left out on purpose: the first opens the chat and the second ends
    // the run, so neither would let get_key go on to the 'x'.
    for (std::uint8_t scan_code : {F1, std::uint8_t{61}, std::uint8_t{62}, std::uint8_t{63},
                                   std::uint8_t{64}, F7, F8, std::uint8_t{67}, HOME, UP_ARROW})
        console_push_extended_key(scan_code);
    console_push_keys("x");
    EXPECT_EQ(get_key(), 'x');
    // F7 and F8 are both in the list, once each, so their steps of five cancel out to 0.
    EXPECT_EQ(door.time_adjust_minutes, 0);
    EXPECT_FALSE(door.last_key_remote);
}

TEST_F(DoorInputTest, SysopTimeKeysAdjustInStepsOfFive)
{
    console_push_extended_key(F7);
    console_push_extended_key(F7);
    console_push_extended_key(F8);
    console_push_keys("q");
    EXPECT_EQ(get_key(), 'q');
    // Two steps up and one down: 5 + 5 - 5 = 5.
    EXPECT_EQ(door.time_adjust_minutes, 5);
}

// The eject pauses for its own half second: the status line drawn by the
// wait it interrupts does not hold it until the next second first.
TEST_F(DoorInputTest, EjectIsNotHeldUntilTheStatusLinesNextSecond)
{
    update_status_line();  // as the menu's wait drew it, at 12:00:00.00
    console_push_extended_key(F10);
    // The clock is read after the status line is drawn and the key queued, so only the eject
    // itself is measured.
    std::uint64_t start = host.elapsed_ms();
    EXPECT_EQ(program_end_code([] { get_key(); }), 0);
    // The 500 ms pause has 100 ms to spare here, while a wait from 12:00:00 to the next full
    // second would take about 1000 ms and fail.
    EXPECT_LT(host.elapsed_ms() - start, 600u) << "the eject's pause is 500 ms";
}

TEST_F(DoorInputTest, ChatHandsThreeToTheWait)
{
    console_push_extended_key(F2);
    console_push_keys("hi");
    // Key 27 closes the chat that F2 opened. The chat uses up "hi", so the interrupted wait
    // answers 3 and not 'h'.
    console_push_key(27);
    EXPECT_EQ(get_key(), 3);
    EXPECT_FALSE(door.in_chat);
}

TEST_F(DoorInputTest, CtrlAAndCtrlNAreSwallowedFromBothSides)
{
    connect_caller();
    caller->type("\x01\x0e");
    console_push_keys("\x01\x0e");
    // Two empty steps go ahead of the one in which the caller types 'k'. If a swallowed key got
    // through, get_key would answer 1 or 14 instead.
    type_locally_at_waits({[] {}, [] {}, [this] { caller->type("k"); }});
    EXPECT_EQ(get_key(), 'k');
    EXPECT_TRUE(door.last_key_remote);
}

TEST_F(DoorInputTest, RemoteKeyWinsAPassAndTheLocalKeyComesNext)
{
    connect_caller();
    caller->type("r");
    // Gives the caller's byte time to arrive before the local key is queued, so both sides have a
    // key ready in the same pass.
    release_time_slice();
    console_push_keys("l");
    EXPECT_EQ(get_key(), 'r');
    EXPECT_TRUE(door.last_key_remote);
    EXPECT_EQ(get_key(), 'l');
    EXPECT_FALSE(door.last_key_remote);
}

TEST_F(DoorInputTest, TextKeysShowControlAndHighBytesAsDots)
{
    struct Case {
        std::uint8_t key;
        std::uint8_t shown;
    };
    // Only 8, 9 and 13 pass among the control keys. The pairs 31/32 and 126/127 pin both ends of
    // the printable range, and 127 is a dot here because the key comes from the local keyboard,
    // not through the caller's decoder.
    constexpr Case CASES[] = {
        {2, '.'},   {7, '.'},   {8, 8},     {9, 9},     {10, '.'},  {12, '.'}, {13, 13},
        {15, '.'},  {27, '.'},  {31, '.'},  {32, ' '},  {'a', 'a'}, {126, '~'}, {127, '.'},
        {128, '.'}, {175, '.'}, {255, '.'},
    };
    for (const Case& text_case : CASES) {
        SCOPED_TRACE(int{text_case.key});
        console_push_key(text_case.key);
        EXPECT_EQ(get_text_key(), text_case.shown);
    }
}

TEST_F(DoorInputTest, ReadLineEchoesAndErases)
{
    connect_caller();
    caller->type("ab\bc\r");
    EXPECT_EQ(read_line(), "ac");
    // An erased character costs three bytes: step back, overwrite with a space, step back again.
    EXPECT_EQ(caller->received(), "ab\b \bc\r\n");
    EXPECT_EQ(screen_row(1), "ac");
}

TEST_F(DoorInputTest, BackspaceOnAnEmptyLineSendsNothing)
{
    connect_caller();
    caller->type("\b\b\r");
    EXPECT_EQ(read_line(), "");
    EXPECT_EQ(caller->received(), "\r\n");
}

TEST_F(DoorInputTest, ReadLineKeepsAtMost255Characters)
{
    // The last five of the 260 characters are dropped, but the Enter behind them still ends the
    // line.
    console_push_keys(std::string(260, 'z') + "\r");
    EXPECT_EQ(read_line(), std::string(255, 'z'));
}

TEST_F(DoorInputTest, StackedCommandsComeOneAtATime)
{
    connect_caller();
    console_push_keys("one;two\r");
    EXPECT_EQ(read_line(), "one");
    EXPECT_EQ(door.stacked_input, "two");
    EXPECT_EQ(read_line(), "two");
    EXPECT_EQ(door.stacked_input, "");
    // The first read echoes the whole typed line; the second takes its piece from
    // door.stacked_input without a key and echoes it as if it had been typed.
    EXPECT_EQ(caller->received(), "one;two\r\ntwo\r\n");
    EXPECT_EQ(screen_row(2), "two");
}

TEST_F(DoorInputTest, EmptyStackedPieceWaitsForTypingAndKeepsTheRest)
{
    // After "a" the next piece is empty, so the second read waits for the keyboard. The typed line
    // has no separator, so "b;c" stays stacked for the two reads after it.
    console_push_keys("a;;b;c\r");
    EXPECT_EQ(read_line(), "a");
    console_push_keys("typed\r");
    EXPECT_EQ(read_line(), "typed");
    EXPECT_EQ(door.stacked_input, "b;c");
    EXPECT_EQ(read_line(), "b");
    EXPECT_EQ(read_line(), "c");
}

TEST_F(DoorInputTest, TypedLineWithSeparatorReplacesTheStackedRest)
{
    // The empty piece again makes the second read wait for typing, but "x;y" brings its own rest,
    // so "y" takes the place of "b".
    console_push_keys("a;;b\r");
    EXPECT_EQ(read_line(), "a");
    console_push_keys("x;y\r");
    EXPECT_EQ(read_line(), "x");
    EXPECT_EQ(door.stacked_input, "y");
}

TEST_F(DoorInputTest, KeyWaitingLooksAtBothSides)
{
    connect_caller();
    EXPECT_FALSE(key_waiting());
    console_push_keys("l");
    EXPECT_TRUE(key_waiting());
    // Takes the local key away, so that the next true answer can only come from the caller's side.
    get_key();
    caller->type("r");
    release_time_slice();
    EXPECT_TRUE(key_waiting());
    // The caller's 'r' is still unread, but in local mode the caller's side is not looked at.
    door.local_mode = true;
    EXPECT_FALSE(key_waiting());
}

TEST_F(DoorInputTest, KeyWaitingSeesKeysNotTheBytesOfASequence)
{
    connect_caller();
    // One whole cursor key and the first two bytes of a function key: bytes have come in, yet
    // there is no key to read.
    caller->type("\x1b[A\x1bO");
    release_time_slice();
    EXPECT_FALSE(key_waiting());
    // The 'P' completes the sequence begun before the pause and is dropped with it, leaving only
    // the 'x'.
    caller->type("Px");
    release_time_slice();
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(get_key(), 'x');
}

TEST_F(DoorInputTest, CarrierLossDuringAWaitEndsTheRun)
{
    connect_caller();
    // Leaves the cursor on row 2, so the blank row 2 below shows that the notice is set off by an
    // empty line.
    console_write_line("menu");
    type_locally_at_waits({[this] { caller->hang_up(); }});
    EXPECT_EQ(program_end_code([] { get_key(); }), 0);
    EXPECT_EQ(screen_row(2), "");
    EXPECT_EQ(screen_row(3), "Carrier Dropped, returning to BBS.");
}

}  // namespace
