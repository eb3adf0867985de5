// "ansi --last N" and "ascii --last N": the last N lines of the ANSI wall as
// an ANSI file, of the ASCII wall as plain text, with CR LF line ends as the
// BBS's other display files have them.
//
// Deliberate choices:
// - Ten lines when --last is not given, a one-liner screen's usual length.
// - Code page 437 as the BBS's display files have it, UTF-8 with --utf8 or
//   for a terminal in a UTF-8 locale (row_characters.h).
#include "walltool/last_lines_command.h"

#include "wall/last_rows.h"
#include "walltool/tool_support.h"

namespace {

constexpr std::string_view DEFAULT_LAST_LINES = "10";

// Writes the last lines of one wall in the form the row writer gives.
int write_last_lines(std::span<const std::string> arguments, std::string WallPaths::*wall,
                     void (*append_row)(std::string&, const ShownRow&, RowCharacters))
{
    const ToolArguments parsed =
        parse_tool_arguments(arguments, {"--last", "--output"}, {"--utf8"});
    if (!parsed.words.empty())
        throw UsageError("unexpected word " + parsed.words.front());
    const std::size_t count = tool_count(
        tool_option(parsed, "--last").value_or(std::string(DEFAULT_LAST_LINES)), "--last",
        MOST_ROWS);
    const RowCharacters characters = chosen_row_characters(parsed);
    const WallPaths paths = tool_wall_paths({wall});
    LastWallRows rows(paths.*wall, count);
    ToolOutput output;
    tool_output_open(output, tool_option(parsed, "--output"));
    std::string text;
    rows.read([&](const WallRow& row) {
        text.clear();
        append_row(text, shown_row(row), characters);
        text += "\r\n";
        tool_output_write(output, text);
    });
    tool_output_finish(output);
    return 0;
}

}  // namespace

// The last lines of the ANSI wall, in colour.
int run_ansi_command(std::span<const std::string> arguments)
{
    return write_last_lines(arguments, &WallPaths::ansi_wall, append_ansi_row);
}

// The last lines of the ASCII wall, plain.
int run_ascii_command(std::span<const std::string> arguments)
{
    return write_last_lines(arguments, &WallPaths::ascii_wall, append_plain_row);
}
