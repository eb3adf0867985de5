// What the wall tool's subcommands share: their arguments, and the wall's
// errors, path list and output.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wall/row_characters.h"
#include "wall/wall_error.h"
#include "wall/wall_output.h"
#include "wall/wall_paths.h"

// A bad command line; ruxwall shows its usage and ends with exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words after the subcommand: options with their values and the words
// that are not options, in their order.
struct ToolArguments {
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> words;
};

// Reads the words; each of the value options ("--last") takes the next word
// as its value, a flag ("--utf8") stands alone; any other word starting with
// "--" is a usage error.
ToolArguments parse_tool_arguments(std::span<const std::string> arguments,
                                   std::initializer_list<std::string_view> value_options,
                                   std::initializer_list<std::string_view> flags = {});
// The value of an option, if given (empty for a flag).
std::optional<std::string> tool_option(const ToolArguments& arguments, std::string_view name);
// Whether the flag was given.
bool tool_flag(const ToolArguments& arguments, std::string_view name);
// A whole number from the least (1 unless given) to the limit, or a usage
// error naming what it is.
std::size_t tool_count(std::string_view text, std::string_view what, std::size_t limit,
                       std::size_t least = 1);

// UTF-8 when --utf8 is given, or when the text goes to standard output, that
// is a terminal, and the locale's characters are UTF-8; else code page 437.
RowCharacters chosen_row_characters(const ToolArguments& parsed);
