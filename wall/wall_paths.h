// The wall files named by the path list file RUXSLAB.DAT, and the lock every
// writer of them takes.
#pragma once

#include <string>

struct FileLock;

// The eight lines of the path list file, in their order there.
struct WallPaths {
    std::string door_directory;   // prefix of the help file name
    std::string log_file;
    std::string ansi_wall;
    std::string ascii_wall;
    std::string ansi_last_line;
    std::string ascii_last_line;
    std::string ansi_old_wall;
    std::string ascii_old_wall;
};

// The eight lines of RUXSLAB.DAT in the current directory, for the door and
// the wall tool; a file that cannot be read is a run-time error.
WallPaths read_path_list_file();

// The path list RUXSLAB.DAT of the node directory the wall tool runs in; a
// ToolError when it is missing or cannot be read.
WallPaths tool_wall_paths();

// Waits for the wall files' lock (on the ANSI wall), which every append and
// every rewrite holds for its length; 0 or the DOS error number.
int wall_lock_try(FileLock& lock, const WallPaths& paths);
