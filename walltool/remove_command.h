// The subcommand "remove": lines taken out of the walls and the last-line
// pair under the wall files' lock, and written to the log as a sysop's entry.
#pragma once

#include <span>
#include <string>

// "remove N" (line N of the ASCII wall) or "remove --match TEXT" (every line
// holding TEXT, whatever its case).
int run_remove_command(std::span<const std::string> arguments);
