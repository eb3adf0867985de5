// The wall tool's shared pieces: errors, arguments, the path list, output.
//
// Deliberate choices:
// - Output is gathered in blocks and written with plain write(2) calls, so a
//   page of a large wall streams out without being held whole in memory.
// - A page written to a file goes beside it first and is moved into place,
//   so a web server serving that file never serves half a page.
#include "walltool/tool_support.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "exitlog/exit_report.h"
#include "platform/dos/dos_errors.h"
#include "platform/process/process.h"

namespace {

constexpr std::size_t OUTPUT_BLOCK = 65536;
constexpr int STANDARD_OUTPUT = 1;

// Writes what is gathered to where the output goes.
void flush_output(ToolOutput& output)
{
    if (output.pending.empty())
        return;
    const int error = output.to_file ? replacement_try_write(output.file, output.pending)
                                     : write_all(STANDARD_OUTPUT, output.pending);
    output.pending.clear();
    check_dos_error(error, output.to_file ? output.name : "standard output");
}

}  // namespace

// Turns a DOS error number into the sysop's message.
void check_dos_error(int error, std::string_view what)
{
    if (error != 0)
        throw ToolError(std::string(what) + ": " + error_text(error), error);
}

// Splits the words into options and the rest.
ToolArguments parse_tool_arguments(std::span<const std::string> arguments,
                                   std::initializer_list<std::string_view> value_options,
                                   std::initializer_list<std::string_view> flags)
{
    ToolArguments parsed;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
            continue;
        }
        if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            parsed.options[word] = "";
            continue;
        }
        if (std::find(value_options.begin(), value_options.end(), word) == value_options.end())
            throw UsageError("unknown option " + word);
        if (index + 1 >= arguments.size())
            throw UsageError(word + " needs a value");
        parsed.options[word] = arguments[++index];
    }
    return parsed;
}

// The option's value, when the command line gave it.
std::optional<std::string> tool_option(const ToolArguments& arguments, std::string_view name)
{
    const auto found = arguments.options.find(name);
    if (found == arguments.options.end())
        return std::nullopt;
    return found->second;
}

// Whether the flag was given.
bool tool_flag(const ToolArguments& arguments, std::string_view name)
{
    return arguments.options.contains(name);
}

// A count from 1 to the limit.
std::size_t tool_count(std::string_view text, std::string_view what, std::size_t limit)
{
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count < 1 || count > limit)
        throw UsageError(std::string(what) + " must be a number from 1 to " +
                         std::to_string(limit) + ", not \"" + std::string(text) + "\"");
    return count;
}

// Reads RUXSLAB.DAT as the door does.
WallPaths tool_wall_paths()
{
    if (!file_exists("ruxslab.dat"))
        throw ToolError("RUXSLAB.DAT not present in this directory");
    try {
        return read_path_list_file();
    } catch (const RuntimeError& error) {
        throw ToolError("RUXSLAB.DAT: " + error_text(error.number()), error.number());
    }
}

// Starts the output: standard output, or a new copy of the named file.
void tool_output_open(ToolOutput& output, const std::optional<std::string>& file_name)
{
    output.to_file = file_name.has_value();
    output.pending.clear();
    if (!output.to_file)
        return;
    output.name = *file_name;
    check_dos_error(replacement_try_open(output.file, output.name), output.name);
}

// Adds text to the output.
void tool_output_write(ToolOutput& output, std::string_view text)
{
    output.pending += text;
    if (output.pending.size() >= OUTPUT_BLOCK)
        flush_output(output);
}

// Writes the rest; a file is moved into place whole.
void tool_output_finish(ToolOutput& output)
{
    flush_output(output);
    if (output.to_file)
        check_dos_error(replacement_try_commit(output.file), output.name);
}
