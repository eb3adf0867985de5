// The five files an accepted line goes into: coded into the ANSI pair, plain
// into the ASCII pair and, with the writer's name, into the log.
#pragma once

#include <string_view>

#include "platform/dos/dos_file.h"
#include "wall/wall_paths.h"

// The files of one add-line dialogue, open for its length only.
struct WallWriters {
    TextFile ansi_wall;
    TextFile ascii_wall;
    TextFile log_file;
    TextFile ascii_last_line;
    TextFile ansi_last_line;
};

// Opens the five files in their order; the last-line pair starts empty.
void open_wall_writers(WallWriters& files, const WallPaths& paths);
// Closes the five files in their order.
void close_wall_writers(WallWriters& files);
// Writes a coded line into the five files under the wall files' lock; the
// log's line carries the writer's name.
void store_wall_line(WallWriters& files, const WallPaths& paths, std::string_view line,
                     std::string_view writer_name);
