// Lines taken out of the ANSI wall, the ASCII wall and the last-line pair
// together, and written to the log as a sysop's entry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wall/wall_paths.h"

// Which lines go: line N of the ASCII wall (counted from 1), or, with a
// match, every line holding that text, whatever its case.
struct RemovalRequest {
    std::size_t line_number = 0;
    std::optional<std::string> match;
};

// What a removal took out: the texts of the ASCII wall's lines, and how many
// lines the ANSI wall lost.
struct RemovedLines {
    std::vector<std::string> texts;
    std::size_t ansi_lines = 0;
};

// Takes the lines out of the four files and logs them, with the wall files'
// lock held by the caller; a ToolError when no line is found or a file fails.
RemovedLines remove_wall_lines(const WallPaths& paths, const RemovalRequest& request);
