// Messages for the sysop: the program's name, then the text, one line on
// standard error; a file's failure names the operation, the path and the
// host's reason.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/process/sysop_message.h"

namespace {

TEST(SysopMessage, OneLineAfterTheProgramsName)
{
    const std::string before = sysop_message_program();
    set_sysop_message_program("ruxwall html");
    testing::internal::CaptureStderr();
    tell_sysop(file_failure_text("appending to", "/bbs/rux/GRAFITI.ANS", ENOENT));
    tell_sysop("second");
    const std::string written = testing::internal::GetCapturedStderr();
    set_sysop_message_program(before);
    EXPECT_EQ(written,
              "ruxwall html: appending to /bbs/rux/GRAFITI.ANS: No such file or directory\n"
              "ruxwall html: second\n");
    EXPECT_EQ(before, "ruxslab");
}

}  // namespace
