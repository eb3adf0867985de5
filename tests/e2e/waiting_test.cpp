// A door waiting at its menu sleeps on the host between the moments that
// matter; these runs check that it still wakes for each of them: the status
// line's countdown every second, and a key from either side at once.
#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/door_node.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds SCREEN_POLL{20};
constexpr std::chrono::milliseconds WATCHED{4500};
// A second on the status line, with room for a loaded machine.
constexpr std::chrono::milliseconds LONGEST_SECOND{1500};
// "At once": the door takes a few hundred microseconds; the bound leaves
// room for a loaded machine and is still far below the status line's second.
constexpr std::chrono::milliseconds AT_ONCE{300};
constexpr std::string_view LINE_PROMPT = "Enter your line";

class Waiting : public DoorNode {
protected:
    void SetUp() override { start_caller_at_menu(); }
};

TEST_F(Waiting, StatusLineCountsDownEverySecond)
{
    // The status line goes out after the menu, perhaps in a later read.
    ASSERT_TRUE(wait_until([&] { return status_line_seconds(*sysop) > 0; })) << screens(*sysop, caller);
    int shown = status_line_seconds(*sysop);
    int changes = 0;
    SteadyClock::time_point start = SteadyClock::now();
    SteadyClock::time_point last_change = start;
    while (SteadyClock::now() - start < WATCHED) {
        std::this_thread::sleep_for(SCREEN_POLL);
        int now_shown = status_line_seconds(*sysop);
        if (now_shown == shown) {
            EXPECT_LT(SteadyClock::now() - last_change, LONGEST_SECOND) << "stuck at " << shown;
            continue;
        }
        EXPECT_EQ(now_shown, shown - 1) << "every second is shown";
        shown = now_shown;
        last_change = SteadyClock::now();
        ++changes;
    }
    EXPECT_GE(changes, 3) << screens(*sysop, caller);
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0);
}

// Keys typed at different moments of the status line's second, by the
// caller and by the sysop, are each echoed at once in the line editor.
TEST_F(Waiting, AKeyFromEitherSideEndsTheWaitAtOnce)
{
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text(LINE_PROMPT)) << screens(*sysop, caller);
    std::string typed;
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(170 * i));
        std::string key(1, i % 2 == 0 ? '}' : '{');  // nothing the door sent before holds them
        typed += key;
        bool from_caller = i % 2 == 0;
        SteadyClock::time_point sent = SteadyClock::now();
        if (from_caller)
            caller.send(key);
        else
            sysop->send(key);
        ASSERT_TRUE(caller.wait_for_bytes(typed, AT_ONCE)) << (from_caller ? "caller's " : "sysop's ") << key;
        EXPECT_LT(SteadyClock::now() - sent, AT_ONCE);
    }
    caller.hang_up();
    EXPECT_EQ(door_exit_code(), 0);
}

}  // namespace
