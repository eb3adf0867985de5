// The subcommands "ansi" and "ascii": the last lines of a wall for a BBS to
// show at logon.
#pragma once

#include <span>
#include <string>

int run_ansi_command(std::span<const std::string> arguments);
int run_ascii_command(std::span<const std::string> arguments);
