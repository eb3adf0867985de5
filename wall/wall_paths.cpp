// The path list file and the wall files' lock.
//
// Deliberate: the door takes the path list file's lines as written; an empty
// or missing line is an empty name, which the file services report like any
// missing file, only with the line named in the report. The wall tool
// refuses a line its subcommand needs when it names no file, before it
// opens anything.
#include "wall/wall_paths.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "exitlog/exit_report.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/plain_text.h"
#include "wall/wall_error.h"

namespace {

constexpr const char* PATH_LIST_NAME = "RUXSLAB.DAT";
constexpr int FILE_NOT_FOUND = 2;

struct ListedLine {
    PathListLine line;
    std::string_view what;
};

// The path list file's lines in their order, with what each names.
constexpr std::array<ListedLine, 8> PATH_LIST_LINES = {{
    {&WallPaths::door_directory, "the door directory"},
    {&WallPaths::log_file, "the log"},
    {&WallPaths::ansi_wall, "the ANSI wall"},
    {&WallPaths::ascii_wall, "the ASCII wall"},
    {&WallPaths::ansi_last_line, "the ANSI last line"},
    {&WallPaths::ascii_last_line, "the ASCII last line"},
    {&WallPaths::ansi_old_wall, "the ANSI old wall"},
    {&WallPaths::ascii_old_wall, "the ASCII old wall"},
}};

// What is wrong with the text of a line the file holds; empty when nothing.
std::string_view text_problem(std::string_view text)
{
    if (text.empty())
        return "is empty";
    if (std::any_of(text.begin(), text.end(), is_control_byte))
        return "holds control bytes, not a file name";
    return {};
}

}  // namespace

// Reads the eight lines of the path list file, counting those it holds.
WallPaths read_path_list_file()
{
    WallPaths paths;
    TextFile path_list;
    text_open_read(path_list, PATH_LIST_NAME);
    paths.list_file = full_host_path(path_list.host_path);
    for (const ListedLine& listed : PATH_LIST_LINES) {
        if (!text_eof(path_list))
            ++paths.listed_lines;
        paths.*listed.line = text_read_line(path_list);
    }
    text_close(path_list);
    return paths;
}

// The line's problem, naming it and the file.
std::string path_list_problem(const WallPaths& paths, PathListLine line)
{
    if (paths.list_file.empty())
        return {};
    const auto listed = std::find_if(PATH_LIST_LINES.begin(), PATH_LIST_LINES.end(),
                                     [line](const ListedLine& entry) { return entry.line == line; });
    const auto number = static_cast<std::size_t>(listed - PATH_LIST_LINES.begin()) + 1;
    const std::string named = "line " + std::to_string(number) + " (" + std::string(listed->what) +
                              ") of " + paths.list_file + " ";
    if (number > paths.listed_lines)
        return named + "is missing: the file has " + std::to_string(paths.listed_lines) +
               (paths.listed_lines == 1 ? " line" : " lines");
    const std::string_view problem = text_problem(paths.*line);
    return problem.empty() ? std::string() : named + std::string(problem);
}

// Reads RUXSLAB.DAT as the door does, and checks the lines needed.
WallPaths tool_wall_paths(std::initializer_list<PathListLine> needed)
{
    if (!file_exists("ruxslab.dat"))
        throw ToolError("RUXSLAB.DAT not present in this directory");
    WallPaths paths;
    try {
        paths = read_path_list_file();
    } catch (const RuntimeError& error) {
        throw_tool_error(error, PATH_LIST_NAME);
    }
    for (PathListLine line : needed)
        if (std::string problem = path_list_problem(paths, line); !problem.empty())
            throw ToolError(problem, FILE_NOT_FOUND);
    return paths;
}

// Takes the lock on the ANSI wall.
int wall_lock_try(FileLock& lock, const WallPaths& paths)
{
    return file_lock_try(lock, paths.ansi_wall);
}
