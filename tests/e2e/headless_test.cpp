// The door started by a BBS without a terminal: every start-up error the
// sysop would have seen on the local screen is on standard error, with what
// he needs to put it right, the run ends with exit code 0 and nothing goes to
// ERROR.LOG. A drop file that makes the run local ends it the same way:
// nobody could see that session. A drop directory
// with blanks in its name reaches the door as one parameter.
#include <filesystem>

#include "tests/e2e/door_node.h"
#include "tests/support/detached_run.h"

namespace {

using namespace std::string_view_literals;

struct HeadlessStart {
    std::string_view name;
    std::string_view bbs_type;
    std::vector<std::string_view> drop_file_lines;  // when not empty
    std::vector<std::string_view> error_lines;
    std::string_view drop_file_name = "DOOR32.SYS";
};

const HeadlessStart HEADLESS_STARTS[] = {
    {"MissingDoorSys",
     "DOORSYS",
     {},
     {"ERROR: Cannot load DOOR.SYS\nruxslab: opening ",
      "/drop/node1/DOOR.SYS: No such file or directory\n"}},
    {"MissingDorinfo",
     "QUICK",
     {},
     {"ERROR: Can't open DORINFO1.DEF\nruxslab: opening ",
      "/drop/node1/DORINFO1.DEF: No such file or directory\n"}},
    {"UnknownBbsType",
     "WILDCAT",
     {},
     {"ERROR: Invalid parameter", "ruxslab: BBSTYPE WILDCAT in ", "/RUX.CTL line ",
      ": BBSTYPE takes LOCAL, QUICK, "}},
    {"TwoLineTribbsSys",
     "TRIBBS",
     {"42", "John Doe"},
     {"ERROR: TRIBBS.SYS makes this a local run, and no terminal shows it",
      "/drop/node1/TRIBBS.SYS: line 12 is missing; a caller's line needs a port there, or /H "
      "naming that line"},
     "TRIBBS.SYS"},
    {"DoorSysWithNulLineEnds",
     "DOORSYS",
     {"COM1:\0" "38400\0" "8\0" "1\0" "38400\0"sv},
     {"ERROR: DOOR.SYS makes this a local run, and no terminal shows it",
      "/drop/node1/DOOR.SYS: line 1 reads \"COM1:\\x0038400\\x008\\x001\\x0038400\\x00\"; "},
     "DOOR.SYS"},
    {"Door32SysWithoutSocket",
     "DOOR32",
     {"2", "-1", "38400", "The Demo Board 1.0", "17", "John Doe", "", "100", "60", "1", "1"},
     {"DOOR32.SYS hands no socket: this BBS needs /H naming the caller's line",
      "COM1 line not opened: fd:-1: not an open descriptor"}},
};

class Headless : public DoorNode, public ::testing::WithParamInterface<HeadlessStart> {};

TEST_P(Headless, StartUpErrorsAreOnStandardError)
{
    const HeadlessStart& start = GetParam();
    std::string drop = node.file_path("board with blanks/drop/node1");
    std::filesystem::create_directories(drop);
    write_control_file(start.bbs_type);
    if (!start.drop_file_lines.empty())
        write_file(drop + "/" + std::string(start.drop_file_name),
                   dos_lines(start.drop_file_lines));
    DetachedRun run = run_detached(ruxslab_binary(), {"/P" + drop}, node.path());
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    for (std::string_view line : start.error_lines)
        EXPECT_NE(run.standard_error.find(line), std::string::npos)
            << run.standard_error;
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

INSTANTIATE_TEST_SUITE_P(BbsWithoutTerminal, Headless, ::testing::ValuesIn(HEADLESS_STARTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
