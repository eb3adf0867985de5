// The caller's time runs out while he sits at the menu. The node's MAXTIME
// caps the drop file's hour to one minute, so this is the suite's one run
// that waits in real time, a little over a minute.
#include <filesystem>
#include <regex>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;
constexpr std::chrono::milliseconds PAST_THE_LIMIT{90000};

class TimeLimit : public DoorNode {};

TEST_F(TimeLimit, OneMinuteLeftEndsTheRunNormally)
{
    start_caller_at_menu("MAXTIME 1\r\n");
    std::string status = sysop->screen_lines()[STATUS_ROW - 1];
    EXPECT_TRUE(std::regex_match(status, std::regex(".* (1:00|0:[0-5][0-9])"))) << status;

    EXPECT_EQ(door_exit_code(PAST_THE_LIMIT), 0) << screens(*sysop, caller);
    EXPECT_TRUE(sysop->wait_for_text("Normal Termination")) << sysop->screen_text();
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

}  // namespace
