// The subcommands "html" and "json": the whole ANSI wall (its last lines up
// to a bound) as a web page or as JSON.
#pragma once

#include <span>
#include <string>

int run_html_command(std::span<const std::string> arguments);
int run_json_command(std::span<const std::string> arguments);
