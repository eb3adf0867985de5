// The caller's time runs out while he sits at the menu. The node's MAXTIME
// caps the drop file's hour to one minute, so this is the suite's one run
// that waits in real time, a little over a minute.
#include <chrono>
#include <filesystem>
#include <regex>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;
constexpr std::chrono::milliseconds PAST_THE_LIMIT{90000};
// The minute is counted from the door's start to the second, and the status
// line looks every second: the run ends a minute after the start, give or
// take a second or two on a loaded machine.
constexpr std::chrono::seconds EARLIEST_END{58};
constexpr std::chrono::seconds LATEST_END{63};

class TimeLimit : public DoorNode {};

TEST_F(TimeLimit, OneMinuteLeftEndsTheRunNormally)
{
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    start_caller_at_menu("MAXTIME 1\r\n");
    // The status line goes out after the menu, perhaps in a later read.
    std::string status;
    EXPECT_TRUE(wait_until([&] {
        status = sysop->screen_lines()[STATUS_ROW - 1];
        return std::regex_match(status, std::regex(".* (1:00|0:[0-5][0-9])"));
    })) << status;

    EXPECT_EQ(door_exit_code(PAST_THE_LIMIT), 0) << screens(*sysop, caller);
    std::chrono::steady_clock::duration run = std::chrono::steady_clock::now() - started;
    EXPECT_GE(run, EARLIEST_END);
    EXPECT_LE(run, LATEST_END) << "the time limit ends the run on time";
    EXPECT_TRUE(sysop->wait_for_text("Normal Termination")) << sysop->screen_text();
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

}  // namespace
