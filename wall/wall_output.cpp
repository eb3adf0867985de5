// The output of a form of the wall.
//
// Deliberate choices:
// - Output is gathered in blocks and written with plain write(2) calls, so a
//   page of a large wall streams out without being held whole in memory.
// - A page written to a file goes beside it first and is moved into place,
//   so a web server serving that file never serves half a page.
#include "wall/wall_output.h"

#include "platform/dos/dos_errors.h"
#include "platform/process/sysop_message.h"
#include "wall/wall_error.h"

namespace {

constexpr std::size_t OUTPUT_BLOCK = 65536;
constexpr int STANDARD_OUTPUT = 1;

// Writes text to where the output goes; 0 or the DOS error number.
int write_text(ToolOutput& output, std::string_view text)
{
    return output.to_file ? replacement_try_write(output.file, text) : write_all(STANDARD_OUTPUT, text);
}

// A ToolError for a write that failed.
void check_write(const ToolOutput& output, int error)
{
    if (error != 0 && !output.to_file)
        throw ToolError(file_failure_text("writing to", "standard output", errno), error);
    check_dos_error(error, output.name);
}

}  // namespace

// Writes what is gathered to where the output goes.
void tool_output_flush(ToolOutput& output)
{
    if (output.pending.empty())
        return;
    const int error = write_text(output, output.pending);
    output.pending.clear();
    check_write(output, error);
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

// Adds text to the output; a block or more goes out as it is, not copied.
void tool_output_write(ToolOutput& output, std::string_view text)
{
    if (text.size() >= OUTPUT_BLOCK) {
        tool_output_flush(output);
        check_write(output, write_text(output, text));
        return;
    }
    output.pending += text;
    if (output.pending.size() >= OUTPUT_BLOCK)
        tool_output_flush(output);
}

// Writes the rest; a file is moved into place whole.
void tool_output_finish(ToolOutput& output)
{
    tool_output_flush(output);
    if (output.to_file)
        check_dos_error(replacement_try_commit(output.file), output.name);
}
