// The path list file and the wall files' lock.
//
// Deliberate: the path list file's lines are taken as written; an empty or
// missing line is an empty name, which the file services report like any
// missing file.
#include "wall/wall_paths.h"

#include <array>

#include "exitlog/exit_report.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"
#include "wall/wall_error.h"

namespace {

// The path list file's lines in their order.
constexpr std::array<std::string WallPaths::*, 8> PATH_LIST_LINES = {
    &WallPaths::door_directory, &WallPaths::log_file,        &WallPaths::ansi_wall,
    &WallPaths::ascii_wall,     &WallPaths::ansi_last_line,  &WallPaths::ascii_last_line,
    &WallPaths::ansi_old_wall,  &WallPaths::ascii_old_wall,
};

}  // namespace

// Reads the eight lines of the path list file.
WallPaths read_path_list_file()
{
    WallPaths paths;
    TextFile path_list;
    text_open_read(path_list, "RUXSLAB.DAT");
    for (std::string WallPaths::*line : PATH_LIST_LINES) {
        paths.*line = text_read_line(path_list);
    }
    text_close(path_list);
    return paths;
}

// Reads RUXSLAB.DAT as the door does.
WallPaths tool_wall_paths()
{
    if (!file_exists("ruxslab.dat"))
        throw ToolError("RUXSLAB.DAT not present in this directory");
    try {
        return read_path_list_file();
    } catch (const RuntimeError& error) {
        throw ToolError("RUXSLAB.DAT: " + error_text(error.number()), error.number());
    }
}

// Takes the lock on the ANSI wall.
int wall_lock_try(FileLock& lock, const WallPaths& paths)
{
    return file_lock_try(lock, paths.ansi_wall);
}
