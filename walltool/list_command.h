// The subcommand "list": the ASCII wall's lines with the numbers "remove"
// takes, and the name of the caller who wrote each, where the log has it.
#pragma once

#include <span>
#include <string>

// "list [--last N] [--utf8] [--output FILE]".
int run_list_command(std::span<const std::string> arguments);
