// The wall moved to the old wall: all but its newest lines go to the end of
// the old wall, in both forms together, under the wall files' lock.
#pragma once

#include <cstddef>

#include "wall/wall_paths.h"

// What a rotation moved: the lines each wall gave to its old wall.
struct RotatedLines {
    std::size_t ascii_lines = 0;
    std::size_t ansi_lines = 0;
};

// The lines of the ASCII wall (a line longer than a stream's longest line
// counted once); a ToolError when it cannot be read.
std::size_t wall_line_count(const WallPaths& paths);

// Moves all but the last keep lines of the ASCII wall to the end of the
// ASCII old wall, and of the ANSI wall to the ANSI old wall, and logs one
// line; nothing when the ASCII wall has no more than keep lines. The caller
// holds the wall files' lock. A ToolError when a file fails.
RotatedLines rotate_wall(const WallPaths& paths, std::size_t keep);
