// The subcommand "remove": lines taken out of the ANSI wall, the ASCII wall
// and the last-line pair together, under the wall files' lock, and written
// to the log as a sysop's entry.
#pragma once

#include <span>
#include <string>

// "remove N" (line N of the ASCII wall) or "remove --match TEXT" (every line
// holding TEXT, whatever its case).
int run_remove_command(std::span<const std::string> arguments);
