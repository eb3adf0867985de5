// The setup program without screens: a node made from the sample node, and
// a node's control file shown and changed by command line, through the
// same rules and the same writer as the Configure Nodes pages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The program's usage, menu and commands, each line ended by "\n".
extern const std::string_view SETUP_USAGE;

// Runs the command the first word names (init, show, set, unset) with the
// words after it: its exit code (0 done, 1 a file failed, 2 a bad command
// line or a value the door would refuse), or nothing when no command has
// that name.
std::optional<int> run_setup_command(std::span<const std::string> words);
