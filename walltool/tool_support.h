// What the wall tool's subcommands share: their errors, their arguments, the
// node's path list and where their output goes.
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

#include "door/wall.h"
#include "platform/dos/file_replacement.h"

// A failure the sysop is told about; ruxwall ends with exit code 1. A failing
// file operation carries its DOS error number (101 for any other failure),
// for the door, which turns it into a run-time error.
struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message, int number = 101)
        : std::runtime_error(message), dos_error(number)
    {
    }
    int dos_error;
};

// A bad command line; ruxwall shows its usage and ends with exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A ToolError "what: error text" for a non-zero DOS error number.
void check_dos_error(int error, std::string_view what);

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
// A whole number from 1 to the limit, or a usage error naming what it is.
std::size_t tool_count(std::string_view text, std::string_view what, std::size_t limit);

// The path list RUXSLAB.DAT of the node directory the tool runs in.
WallPaths tool_wall_paths();

// Where a subcommand writes: standard output, or a file that is written
// beside its place and moved there whole when finished.
struct ToolOutput {
    bool to_file = false;
    std::string name;
    ReplacementFile file;
    std::string pending;
};

void tool_output_open(ToolOutput& output, const std::optional<std::string>& file_name);
void tool_output_write(ToolOutput& output, std::string_view text);
void tool_output_finish(ToolOutput& output);
