// The real door over drop files of every kind as a BBS that has gone wrong
// leaves them: cut short, empty, with NUL for line ends, with their lines
// blank or the first one missing, started as a BBS without a terminal
// starts it. None becomes a local session that nobody sees (the door would
// sit there until it is killed) or an end without a word: every run ends on
// its own and says on standard error what ended it or what became of the
// caller's line. The node's COM ports all lead to a line that cannot be
// opened, so a run that takes the caller for remote ends at once too.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/e2e/door_node.h"
#include "tests/support/detached_run.h"

namespace {

constexpr std::string_view DOS_LINE_END = "\r\n";
constexpr std::size_t RUNS_AT_ONCE = 16;
constexpr int KILLED_ON_TIME_OUT = -1;
constexpr std::string_view NO_LINE = "/nonexistent/ruxslab-caller-line";

struct DropFileKind {
    std::string_view bbs_type;
    DropFile drop_file;
};

// One of each kind the door reads, as its package writes it.
std::vector<DropFileKind> drop_file_kinds()
{
    return {
        {"DOORSYS", door_sys("John Doe", 60)},
        {"QUICK", dorinfo_def(1, "John", "Doe", 1)},
        {"WWIV", chain_txt("Johnny")},
        {"CALLINFO", callinfo_bbs("John Doe")},
        {"PCB12", pcboard_sys_12("JOHN DOE")},
        {"PCB14", pcboard_sys_14("JOHN", "JOHN DOE", false)},
        {"PCB15", pcboard_sys_14("JOHN", "JOHN DOE", true)},
        {"PHOENIX", info_bbs("John Doe")},
        {"SPITFIRE", sfdoors_dat("John Doe")},
        {"2AM", jumper_dat("John", "Doe")},
        {"TRIBBS", tribbs_sys("John Doe", 1)},
        {"DOOR32",
         {"DOOR32.SYS", dos_lines({"1", "0", "38400", "The Demo Board 1.0", "17", "John Doe",
                                   "Johnny", "100", "60", "1", "1"})}},
    };
}

// The lines of a file, each with its line end.
std::vector<std::string> lines_of(const std::string& contents)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = contents.find(DOS_LINE_END, start)) != std::string::npos;
         start = end + DOS_LINE_END.size())
        lines.push_back(contents.substr(start, end + DOS_LINE_END.size() - start));
    if (start < contents.size())
        lines.push_back(contents.substr(start));
    return lines;
}

// The first count lines (or, for a record without line ends, its first
// count times 16 bytes).
std::string first_lines(const std::string& contents, std::size_t count)
{
    std::vector<std::string> lines = lines_of(contents);
    if (lines.size() <= 1)
        return contents.substr(0, count * 16);
    std::string cut;
    for (std::size_t line = 0; line < count && line < lines.size(); ++line)
        cut += lines[line];
    return cut;
}

struct Mutation {
    std::string_view name;
    std::string (*mutate)(const std::string& contents);
};

const Mutation MUTATIONS[] = {
    {"whole", [](const std::string& contents) { return contents; }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"one line", [](const std::string& contents) { return first_lines(contents, 1); }},
    {"two lines", [](const std::string& contents) { return first_lines(contents, 2); }},
    {"half", [](const std::string& contents) {
         return first_lines(contents, lines_of(contents).size() / 2 + 1);
     }},
    {"NUL line ends", [](const std::string& contents) {
         std::string nul_ended;
         for (const std::string& line : lines_of(contents))
             nul_ended += line.substr(0, line.find(DOS_LINE_END)) + '\0';
         return nul_ended;
     }},
    {"blank lines", [](const std::string& contents) {
         std::string blank;
         for (std::size_t line = lines_of(contents).size(); line > 0; --line)
             blank += DOS_LINE_END;
         return blank;
     }},
    {"first line missing", [](const std::string& contents) {
         std::vector<std::string> lines = lines_of(contents);
         std::string rest;
         for (std::size_t line = 1; line < lines.size(); ++line)
             rest += lines[line];
         return rest;
     }},
};

struct GarbledRun {
    std::string name;
    DetachedRun run;
};

// A node of its own for one run: the control file with every COM port on a
// line that cannot be opened, and the drop file.
GarbledRun run_node(const std::string& node, const DropFileKind& kind, const Mutation& mutation)
{
    std::filesystem::create_directories(node + "/drop");
    std::string devices;
    for (int port = 1; port <= 4; ++port)
        devices += "DEVICE" + std::to_string(port) + " " + std::string(NO_LINE) + "\r\n";
    write_file(node + "/RUX.CTL", "BBSTYPE " + std::string(kind.bbs_type) + "\r\n" + devices);
    write_file(node + "/drop/" + kind.drop_file.name, mutation.mutate(kind.drop_file.contents));
    std::string name = std::string(kind.bbs_type) + ", " + std::string(mutation.name);
    return {name, run_detached(ruxslab_binary(), {"/P" + node + "/drop"}, node)};
}

class GarbledDropFiles : public ::testing::Test {
protected:
    TemporaryDirectory scratch;
};

TEST_F(GarbledDropFiles, NeverBecomeAnUnseenLocalSessionOrASilentEnd)
{
    std::vector<std::function<GarbledRun()>> runs;
    std::size_t number = 0;
    std::vector<DropFileKind> kinds = drop_file_kinds();
    for (const DropFileKind& kind : kinds)
        for (const Mutation& mutation : MUTATIONS) {
            std::string node = scratch.file_path("node" + std::to_string(++number));
            runs.push_back([node, &kind, &mutation] { return run_node(node, kind, mutation); });
        }
    for (std::size_t first = 0; first < runs.size(); first += RUNS_AT_ONCE) {
        std::vector<std::future<GarbledRun>> started;
        for (std::size_t index = first; index < std::min(first + RUNS_AT_ONCE, runs.size()); ++index)
            started.push_back(std::async(std::launch::async, runs[index]));
        for (std::future<GarbledRun>& future : started) {
            GarbledRun garbled = future.get();
            SCOPED_TRACE(garbled.name);
            EXPECT_NE(garbled.run.exit_code, KILLED_ON_TIME_OUT)
                << "still running: a session nobody sees";
            EXPECT_NE(garbled.run.standard_error, "") << "ended with exit code "
                                                      << garbled.run.exit_code << " without a word";
            bool line_told = garbled.run.standard_error.find(NO_LINE) != std::string::npos;
            bool error_told = garbled.run.standard_error.find("ERROR: ") != std::string::npos ||
                              garbled.run.standard_error.find("ruxslab: ") != std::string::npos;
            EXPECT_TRUE(line_told || error_told) << garbled.run.standard_error;
        }
    }
}

}  // namespace
