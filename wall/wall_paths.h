// The wall files named by the path list file RUXSLAB.DAT, and the lock every
// writer of them takes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/process/process.h"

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
    std::string list_file;         // the host path the lines were read from; empty when none
    std::size_t listed_lines = 0;  // how many of the eight lines the file held
};

// One of the eight lines.
using PathListLine = std::string WallPaths::*;

// The eight lines of RUXSLAB.DAT in the current directory, for the door and
// the wall tool; a file that cannot be read is a run-time error.
WallPaths read_path_list_file();

// What is wrong with the line of the path list for the sysop, naming the
// line and the file ("line 4 (the ASCII wall) of /bbs/rux/RUXSLAB.DAT is
// missing: the file has 3 lines"): a line the file does not hold, an empty
// one, or one with control bytes, which no file name of a node has. Empty
// when the line names a file.
std::string path_list_problem(const WallPaths& paths, PathListLine line);

// Runs a file operation on the file a line names; a run-time error it ends
// in says what is wrong with the line instead, when something is (same
// number and address).
template <typename Operation>
void on_listed_file(const WallPaths& paths, PathListLine line, Operation&& operation)
{
    try {
        operation(paths.*line);
    } catch (const RuntimeError& error) {
        std::string problem = path_list_problem(paths, line);
        if (problem.empty())
            throw;
        throw RuntimeError(error.number(), error.address(), std::move(problem));
    }
}

// The path list RUXSLAB.DAT of the node directory the wall tool runs in; a
// ToolError when it is missing or cannot be read, or when one of the lines
// the subcommand needs names no file.
WallPaths tool_wall_paths(std::initializer_list<PathListLine> needed);

// Waits for the wall files' lock (on the ANSI wall), which every append and
// every rewrite holds for its length; 0 or the DOS error number.
int wall_lock_try(FileLock& lock, const WallPaths& paths);
