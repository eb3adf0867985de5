// "html" and "json": the ANSI wall as the screen shows it, to standard
// output or (--output FILE) into a file moved into place whole.
//
// Deliberate choice: both hold at most the last MOST_ROWS lines (fewer with
// --last), so a wall of any size gives output of a bounded size.
#include "walltool/page_commands.h"

#include "wall/html_writer.h"
#include "wall/last_rows.h"
#include "walltool/json_writer.h"
#include "walltool/tool_support.h"

namespace {

constexpr std::string_view DEFAULT_TITLE = "Graffiti wall";

// The rows the command line asks for, from the ANSI wall.
LastWallRows asked_rows(const ToolArguments& parsed)
{
    if (!parsed.words.empty())
        throw UsageError("unexpected word " + parsed.words.front());
    const std::optional<std::string> last = tool_option(parsed, "--last");
    const std::size_t count = last ? tool_count(*last, "--last", MOST_ROWS) : MOST_ROWS;
    return LastWallRows(tool_wall_paths({&WallPaths::ansi_wall}).ansi_wall, count);
}

}  // namespace

// The web page.
int run_html_command(std::span<const std::string> arguments)
{
    const ToolArguments parsed = parse_tool_arguments(arguments, {"--last", "--output", "--title"});
    LastWallRows rows = asked_rows(parsed);
    ToolOutput output;
    tool_output_open(output, tool_option(parsed, "--output"));
    write_html_page(output, rows,
                    tool_option(parsed, "--title").value_or(std::string(DEFAULT_TITLE)));
    tool_output_finish(output);
    return 0;
}

// The JSON array, one line's object per output line.
int run_json_command(std::span<const std::string> arguments)
{
    const ToolArguments parsed = parse_tool_arguments(arguments, {"--last", "--output"});
    LastWallRows rows = asked_rows(parsed);
    ToolOutput output;
    tool_output_open(output, tool_option(parsed, "--output"));
    tool_output_write(output, "[\n");
    std::string text;
    std::size_t line_number = 0;
    rows.read([&output, &text, &line_number](const WallRow& row) {
        text = line_number == 0 ? "" : ",\n";
        append_json_row(text, ++line_number, shown_row(row));
        tool_output_write(output, text);
    });
    tool_output_write(output, line_number == 0 ? "]\n" : "\n]\n");
    tool_output_finish(output);
    return 0;
}
