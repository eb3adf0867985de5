// The sysop's entries in the wall's log: "NAME : text", as a caller's
// lines are logged, for what the sysop's tools did to the wall.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wall/wall_paths.h"

// Adds one "name : text" line per text to the log, each in one write; a
// ToolError when the log cannot be written.
void add_log_entries(const WallPaths& paths, std::string_view name,
                     const std::vector<std::string>& texts);
