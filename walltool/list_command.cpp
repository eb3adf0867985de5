// "list": the lines of the ASCII wall, numbered as "remove N" takes them,
// each with the caller's name from the log.
//
// Deliberate choices:
// - A line's name is found by its text: the log's lines are "name : text",
//   and the newest lines of the wall that show a text take the newest log
//   entries with that text, so a text written by two callers is given to
//   each in turn. The sysop's own entries name nobody; a line the log does
//   not have (a wall filled by hand, a log rotated away) has no name.
// - Only the texts of the lines listed are looked for in the log, and at
//   most as many names of each as the list shows it, so a long log costs
//   time, not memory.
// - The columns: the number, right-aligned; the name, as wide as the
//   longest name shown (left out when the log names nobody); the text.
#include "walltool/list_command.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "exitlog/exit_report.h"
#include "wall/last_rows.h"
#include "wall/line_stream.h"
#include "wall/numbered_lines.h"
#include "wall/row_characters.h"
#include "walltool/tool_support.h"

namespace {

constexpr std::string_view NAME_SEPARATOR = " : ";
constexpr std::string_view SYSOP_ENTRY_NAME = "SYSOP REMOVED";
constexpr std::string_view COLUMN_GAP = "  ";

// A line of the list.
struct ListedLine {
    std::size_t number = 0;
    std::string text;
    std::string name;
};

// The names of the callers who wrote each text, the newest last, kept to
// as many as the list needs.
using NamesByText = std::map<std::string, std::deque<std::string>, std::less<>>;

// The last count lines of the ASCII wall.
std::deque<ListedLine> last_numbered_lines(std::string_view wall_name, std::size_t count)
{
    std::deque<ListedLine> lines;
    for_each_numbered_line(wall_name, [&](std::size_t number, std::string_view text) {
        lines.push_back({number, std::string(text), {}});
        if (lines.size() > count)
            lines.pop_front();
    });
    return lines;
}

// Reads the log for the names of the listed texts; a log that cannot be
// read names nobody.
NamesByText names_in_log(std::string_view log_name, const std::deque<ListedLine>& lines)
{
    std::map<std::string, std::size_t, std::less<>> wanted;
    for (const ListedLine& line : lines)
        ++wanted[line.text];
    NamesByText names;
    if (!file_exists(log_name))
        return names;
    LineStream log;
    line_stream_open(log, log_name);
    StreamLine entry;
    while (line_stream_next(log, entry)) {
        const std::string_view text = line_text(entry.bytes);
        const std::size_t separator = text.find(NAME_SEPARATOR);
        if (!entry.whole || separator == std::string_view::npos)
            continue;
        const std::string_view name = text.substr(0, separator);
        const auto found = wanted.find(text.substr(separator + NAME_SEPARATOR.size()));
        if (name == SYSOP_ENTRY_NAME || found == wanted.end())
            continue;
        std::deque<std::string>& text_names = names[found->first];
        text_names.emplace_back(name);
        if (text_names.size() > found->second)
            text_names.pop_front();
    }
    return names;
}

// Gives each line its name, the newest lines the newest names.
void name_lines(std::deque<ListedLine>& lines, NamesByText names)
{
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const auto found = names.find(line->text);
        if (found == names.end() || found->second.empty())
            continue;
        line->name = std::move(found->second.back());
        found->second.pop_back();
    }
}

// Appends the bytes in the characters' form.
void append_text(std::string& text, std::string_view bytes, const GlyphTable& glyphs)
{
    for (const char byte : bytes) {
        const GlyphText& glyph = glyphs[static_cast<std::uint8_t>(byte)];
        text.append(glyph.bytes, glyph.size);
    }
}

// Appends the blanks that fill a column up to its width.
void append_padding(std::string& text, std::size_t used, std::size_t width)
{
    text.append(width > used ? width - used : 0, ' ');
}

// Writes the lines in their columns.
void write_list(ToolOutput& output, const std::deque<ListedLine>& lines, const GlyphTable& glyphs)
{
    const std::size_t number_width =
        lines.empty() ? 0 : std::to_string(lines.back().number).size();
    std::size_t name_width = 0;
    for (const ListedLine& line : lines)
        name_width = std::max(name_width, line.name.size());
    std::string text;
    for (const ListedLine& line : lines) {
        text.clear();
        const std::string number = std::to_string(line.number);
        append_padding(text, number.size(), number_width);
        text += number;
        text += COLUMN_GAP;
        if (name_width > 0) {
            append_text(text, line.name, glyphs);
            append_padding(text, line.name.size(), name_width);
            text += COLUMN_GAP;
        }
        append_text(text, line.text, glyphs);
        text += '\n';
        tool_output_write(output, text);
    }
}

}  // namespace

// The numbered lines, with their callers' names.
int run_list_command(std::span<const std::string> arguments)
{
    const ToolArguments parsed =
        parse_tool_arguments(arguments, {"--last", "--output"}, {"--utf8"});
    if (!parsed.words.empty())
        throw UsageError("unexpected word " + parsed.words.front());
    const std::optional<std::string> last = tool_option(parsed, "--last");
    const std::size_t count = last ? tool_count(*last, "--last", MOST_ROWS) : MOST_ROWS;
    const RowCharacters characters = chosen_row_characters(parsed);
    const WallPaths paths = tool_wall_paths({&WallPaths::ascii_wall, &WallPaths::log_file});
    std::deque<ListedLine> lines = last_numbered_lines(paths.ascii_wall, count);
    name_lines(lines, names_in_log(paths.log_file, lines));
    ToolOutput output;
    tool_output_open(output, tool_option(parsed, "--output"));
    write_list(output, lines, row_glyphs(characters));
    tool_output_finish(output);
    return 0;
}
