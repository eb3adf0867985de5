// Nodes the sysop has set up wrongly, and a disk that fills up: the path
// list missing, and walls that cannot be written, each ending the way the
// BBS and the sysop can tell from the exit code, the screen and ERROR.LOG.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/e2e/door_node.h"
#include "tests/support/detached_run.h"
#include "tests/support/detached_run.h"

namespace {

constexpr std::size_t ERROR_ENTRY_LINES = 11;
constexpr std::string_view CALLER_NOTICE = "A file error ends this visit - please inform sysop";
constexpr std::size_t FULL_WALL_LINES = 400;

// The date line as the door writes it for the host's date today.
std::string today_date_line()
{
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return "Date : " + std::to_string(today.tm_mon + 1) + "/" + std::to_string(today.tm_mday) +
           "/" + std::to_string(today.tm_year + 1900);
}

// The lines of a DOS text file.
std::vector<std::string> dos_file_lines(const std::string& contents)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = contents.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(contents.substr(start, end - start));
    if (start < contents.size())
        lines.push_back(contents.substr(start));
    return lines;
}

struct WallFault {
    std::string_view name;
    void (*prepare)(const TemporaryDirectory& node);
    std::string_view shell_commands;  // run before the door, or empty
    int error_number;
    std::string_view error_line;
    std::string_view operation;  // the sysop's line: operation, file and host's reason
    std::string_view file;
    std::string_view reason;
};

// A wall longer than the file size the door may write (see FullDisk).
std::string full_wall()
{
    std::string wall;
    for (std::size_t number = 0; number < FULL_WALL_LINES; ++number)
        wall += "A wall that has filled the disk, line " + std::to_string(number) + "\r\n";
    return wall;
}

const WallFault WALL_FAULTS[] = {
    {"MissingAnsiWall",
     [](const TemporaryDirectory& node) { std::filesystem::remove(node.file_path(ANSI_WALL)); },
     "", 2, "DOS ERROR      :File not found", "appending to", ANSI_WALL,
     "No such file or directory"},
    // A directory in the wall's place denies access even to root, which a
    // read-only file would not.
    {"AsciiWallIsADirectory",
     [](const TemporaryDirectory& node) {
         std::filesystem::remove(node.file_path(ASCII_WALL));
         std::filesystem::create_directory(node.file_path(ASCII_WALL));
     },
     "", 5, "DOS ERROR      :File access denied", "appending to", ASCII_WALL, "Is a directory"},
    // A full disk stands in as a file size limit that the wall has already
    // passed: appending fails with EFBIG as a full disk fails with ENOSPC
    // (the door treats both as a disk write error), for this process alone
    // and without filling a real file system. SIGXFSZ is ignored so the
    // write fails instead of killing the door; the limit (in blocks of 512
    // or 1024 bytes, by shell) leaves room for ERROR.LOG.
    {"FullDisk",
     [](const TemporaryDirectory& node) { write_file(node.file_path(ASCII_WALL), full_wall()); },
     "trap '' XFSZ; ulimit -f 4", 101, "I/O ERROR      :Disk write error", "writing to",
     ASCII_WALL, "File too large"},
};

class WallNotWritable : public DoorNode, public ::testing::WithParamInterface<WallFault> {};

TEST_P(WallNotWritable, EndsThroughTheRunTimeErrorWithItsLogEntry)
{
    const WallFault& fault = GetParam();
    fault.prepare(node);
    std::string ansi_wall = std::filesystem::is_regular_file(node_path(ANSI_WALL))
                                ? node_file(ANSI_WALL)
                                : "";
    std::string ascii_wall = std::filesystem::is_regular_file(node_path(ASCII_WALL))
                                 ? node_file(ASCII_WALL)
                                 : "";
    std::string date_line = today_date_line();
    start_caller_at_menu("", fault.shell_commands);
    caller.send("A");
    caller.send("Doomed line\r");
    caller.send("Y");

    std::string number = std::to_string(fault.error_number);
    EXPECT_EQ(door_exit_code(), fault.error_number) << screens(*sysop, caller);
    EXPECT_TRUE(sysop->wait_for_text("Run-time error occurred\nExitcode = " + number + "\n" +
                                     std::string(fault.error_line) + "\nAddress of error:\n"))
        << sysop->screen_text();
    EXPECT_EQ(sysop->screen_text().find("Runtime error "), std::string::npos)
        << sysop->screen_text();
    const std::string sysop_line =
        "ruxslab: " + std::string(fault.operation) + " " +
        std::filesystem::canonical(node.path()).string() + "/" + std::string(fault.file) + ": " +
        std::string(fault.reason);
    EXPECT_TRUE(sysop->wait_for_wrapped_text(sysop_line)) << sysop->screen_text();
    EXPECT_TRUE(caller.wait_for_text(CALLER_NOTICE)) << caller.screen_text();

    std::vector<std::string> entry = dos_file_lines(node_file("ERROR.LOG"));
    ASSERT_EQ(entry.size(), ERROR_ENTRY_LINES) << node_file("ERROR.LOG");
    EXPECT_EQ(entry[0], " ");
    EXPECT_EQ(entry[1], "Error Log Generated by Rux Slab Version 2.00");
    EXPECT_TRUE(entry[2] == date_line || entry[2] == today_date_line()) << entry[2];
    EXPECT_EQ(entry[3], "Run-time error occurred");
    EXPECT_EQ(entry[4], "Exitcode = " + number);
    EXPECT_EQ(entry[5], fault.error_line);
    EXPECT_EQ(entry[6], "Address of error:");
    EXPECT_TRUE(std::regex_match(entry[7], std::regex("  Segment: [0-9A-F]{4}"))) << entry[7];
    EXPECT_TRUE(std::regex_match(entry[8], std::regex("  Offset:  [0-9A-F]{4}"))) << entry[8];
    EXPECT_FALSE(entry[7].ends_with("0000") && entry[8].ends_with("0000"));  // an address is set
    EXPECT_EQ(entry[9], sysop_line);
    EXPECT_EQ(entry[10], std::string(48, '-'));

    if (!ansi_wall.empty()) {
        EXPECT_EQ(node_file(ANSI_WALL), ansi_wall);
    }
    if (!ascii_wall.empty()) {
        EXPECT_EQ(node_file(ASCII_WALL), ascii_wall);
    }
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE}));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, WallNotWritable, ::testing::ValuesIn(WALL_FAULTS),
                         [](const ::testing::TestParamInfo<WallFault>& info) {
                             return std::string(info.param.name);
                         });

// The file size limit the shell's "ulimit -f 4" gives, in bytes (its block
// differs between shells): what a write up to the limit leaves in a file.
std::uintmax_t shell_file_size_limit(const TemporaryDirectory& node)
{
    std::string probe = node.file_path("probe");
    std::string command = "sh -c \"trap '' XFSZ; ulimit -f 4; head -c 65536 /dev/zero > '" + probe +
                          "'\" 2>/dev/null";
    // head fails at the limit by design: only what it left in the file counts.
    [[maybe_unused]] int status = std::system(command.c_str());
    std::uintmax_t limit = std::filesystem::file_size(probe);
    std::filesystem::remove(probe);
    return limit;
}

class HalfWrittenLine : public DoorNode {};

// The ANSI wall ends a few bytes below the limit, so the line fits into the
// plain wall and only part of it would fit into the ANSI wall.
TEST_F(HalfWrittenLine, NeverStaysInTheAnsiWall)
{
    std::uintmax_t limit = shell_file_size_limit(node);
    ASSERT_GT(limit, 100u);
    std::string ansi_wall = dos_lines({EARLIER_ANSI_LINE});
    std::string filler(limit - 5 - ansi_wall.size() - 2, 'f');
    ansi_wall += filler + "\r\n";
    write_file(node_path(ANSI_WALL), ansi_wall);
    start_caller_at_menu("", "trap '' XFSZ; ulimit -f 4");
    caller.send("A");
    caller.send("A line the disk cannot take\r");
    caller.send("Y");
    EXPECT_EQ(door_exit_code(), 101) << screens(*sysop, caller);
    EXPECT_EQ(node_file(ANSI_WALL), ansi_wall);
    EXPECT_EQ(node_file(ASCII_WALL),
              dos_lines({EARLIER_PLAIN_LINE, "A line the disk cannot take"}));
    EXPECT_EQ(dos_file_lines(node_file("ERROR.LOG"))[4], "Exitcode = 101");
}

class WallNotWritableWithoutTerminal : public DoorNode {};

// Started as a BBS starts it, without a terminal: the sysop's line is on
// standard error, the caller is told, and the exit code is the report's.
TEST_F(WallNotWritableWithoutTerminal, StandardErrorNamesTheFile)
{
    std::filesystem::remove(node_path(ANSI_WALL));
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    DetachedRun run;
    std::thread door([&] { run = run_detached(ruxslab_binary(), {"/P" + drop_directory}, node.path()); });
    EXPECT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << caller.screen_text();
    caller.send("A");
    caller.send("Doomed line\r");
    caller.send("Y");
    EXPECT_TRUE(caller.wait_for_text(CALLER_NOTICE)) << caller.screen_text();
    door.join();
    EXPECT_EQ(run.exit_code, 2) << run.standard_error;
    EXPECT_EQ(run.standard_error, "ruxslab: appending to " +
                                      std::filesystem::canonical(node.path()).string() + "/" +
                                      std::string(ANSI_WALL) + ": No such file or directory\n");
    EXPECT_EQ(dos_file_lines(node_file("ERROR.LOG")).size(), ERROR_ENTRY_LINES);
}

class MissingPathList : public DoorNode {};

TEST_F(MissingPathList, SysopIsToldAndTheRunEndsNormally)
{
    std::filesystem::remove(node_path("RUXSLAB.DAT"));
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_door();
    EXPECT_TRUE(sysop->wait_for_text("RUXSLAB.DAT not present\nruxslab: looked for /",
                                     START_TIMEOUT))
        << sysop->screen_text();
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_EQ(caller.screen_text().find("RUXSLAB.DAT"), std::string::npos) << caller.screen_text();
    EXPECT_EQ(caller.screen_text().find(TITLE_TEXT), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));

    DetachedRun headless = run_detached(ruxslab_binary(), {"/P" + drop_directory}, node.path());
    EXPECT_NE(headless.standard_error.find(
                  "RUXSLAB.DAT not present\nruxslab: looked for " +
                  std::filesystem::canonical(node.path()).string() +
                  "/RUXSLAB.DAT (the door runs in the node directory); ruxsetup's Install "
                  "writes it\n"),
              std::string::npos)
        << headless.standard_error;
}

}  // namespace
