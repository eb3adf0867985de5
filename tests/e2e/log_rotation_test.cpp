// The logrotate example shipped for the door's logs, run by the real
// logrotate while a caller is in the middle of adding lines: the line before
// the rotation is in the log moved aside, the line after it in the new log.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/door_node.h"

namespace {

constexpr std::string_view EXAMPLE_DIRECTORY = "/bbs/doors/ruxslab";
constexpr std::string_view EXAMPLE_USER = "su bbs bbs";

// The text with every copy of one part replaced.
std::string replaced(std::string text, std::string_view part, std::string_view by)
{
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + by.size()))
        text.replace(at, part.size(), by);
    return text;
}

// The example with the node directory and this test's own user and group.
std::string example_for(const std::string& node_directory)
{
    const std::string example = read_file(std::string(EXAMPLES_PATH) + "/logrotate/ruxslab");
    EXPECT_NE(example.find(EXAMPLE_USER), std::string::npos);
    const std::string user = std::string("su ") + getpwuid(geteuid())->pw_name + " " +
                             getgrgid(getegid())->gr_name;
    return replaced(replaced(example, EXAMPLE_DIRECTORY, node_directory), EXAMPLE_USER, user);
}

class LogRotation : public DoorNode {
protected:
    // From "Add Another Line?" (or the menu with "A"): one more line kept.
    void add_line(std::string_view first_key, std::string_view line)
    {
        caller.send(first_key);
        ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
        caller.send(std::string(line) + "\r");
        ASSERT_TRUE(caller.wait_for_text("Is this Okay?")) << screens(*sysop, caller);
        caller.send("Y");
        ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << screens(*sysop, caller);
    }
};

TEST_F(LogRotation, LineAfterTheRotationGoesToTheNewLog)
{
    start_caller_at_menu();
    add_line("A", "before the rotation");

    write_file(node_path("logrotate.conf"), example_for(node.path()));
    const std::string rotate = "logrotate --force --state '" + node_path("logrotate.state") +
                               "' '" + node_path("logrotate.conf") + "' 2>'" +
                               node_path("logrotate.err") + "'";
    ASSERT_EQ(std::system(rotate.c_str()), 0) << node_file("logrotate.err");

    add_line("Y", "after the rotation");
    caller.send("NQ");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(std::string(LOG_FILE) + ".1"),
              std::string(EARLIER_LOG_LINE) + "\r\nJOHN DOE : before the rotation\r\n");
    EXPECT_EQ(node_file(LOG_FILE), "JOHN DOE : after the rotation\r\n");
}

}  // namespace
