// Rows of the wall as JSON objects.
//
// Deliberate choices:
// - Text is the Unicode of the glyphs the screen shows (UTF-8); the colours
//   are given both as PC colour numbers and as the web colours the page uses,
//   so a portal can show them without a table of its own.
// - Only the characters JSON requires are escaped: quotes, backslashes and
//   (which the glyphs never are) control characters.
// - A span's colours are written from a table made once of every attribute
//   byte's text, as a line of many short runs would cost a dozen appends a
//   run otherwise.
#include "walltool/json_writer.h"

#include <array>

#include "wall/glyph_text.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr unsigned char FIRST_PRINTABLE = 0x20;

// A glyph as JSON string text: quotes, backslashes and control characters
// escaped.
std::string json_glyph(std::uint8_t byte)
{
    std::string text;
    for (char character : glyph_utf8(byte)) {
        const auto code = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            text += '\\';
            text += character;
        } else if (code < FIRST_PRINTABLE) {
            text += "\\u00";
            text += HEX_DIGITS[code >> 4];
            text += HEX_DIGITS[code & 0xF];
        } else {
            text += character;
        }
    }
    return text;
}

// One run of cells in one colour: its colours and where the line's text
// holds its glyphs.
struct JsonRun {
    Cell first;
    std::size_t text_start;
    std::size_t text_end;
};
using JsonRuns = std::array<JsonRun, SCREEN_COLUMNS>;

// Appends the line's text as a JSON string, run by run, noting each run in
// the runs.
void append_line_text(std::string& text, const ShownRow& row, JsonRuns& runs)
{
    static const GlyphTable JSON_GLYPHS = glyph_table(json_glyph);
    text += '"';
    for (std::size_t run = 0; run < row.runs; ++run) {
        const std::span<const Cell> cells = colour_run(row, run);
        const std::size_t text_start = text.size();
        append_glyphs(text, cells, JSON_GLYPHS);
        runs[run] = {cells.front(), text_start, text.size()};
    }
    text += '"';
}

// What a span's object holds after its text, for a cell's colours.
std::string span_colours(const Cell& cell)
{
    std::string text = "\",\"fore\":";
    append_number(text, cell_fore(cell));
    text += ",\"back\":";
    append_number(text, cell_back(cell));
    text += ",\"blink\":";
    text += cell_blink(cell) ? "true" : "false";
    text += ",\"color\":\"";
    text += PC_WEB_COLOURS[cell_fore(cell)];
    text += "\",\"background\":\"";
    text += PC_WEB_COLOURS[cell_back(cell)];
    text += "\"}";
    return text;
}

// The end of a span's object for each attribute byte.
using SpanColourTable = std::array<std::string, 256>;

SpanColourTable span_colour_table()
{
    SpanColourTable table;
    for (std::size_t attribute = 0; attribute < table.size(); ++attribute)
        table[attribute] = span_colours(Cell{' ', static_cast<std::uint8_t>(attribute)});
    return table;
}

// Appends the object of one run, its text copied from the line's text.
void append_json_span(std::string& text, const JsonRun& run)
{
    static const SpanColourTable SPAN_COLOURS = span_colour_table();
    text += "{\"text\":\"";
    text.append(text, run.text_start, run.text_end - run.text_start);
    text += SPAN_COLOURS[run.first.attribute];
}

}  // namespace

// The line's object: its text is written once, and each span copies its
// run's part of it.
void append_json_row(std::string& text, std::size_t line_number, const ShownRow& row)
{
    constexpr std::size_t TYPICAL_CELL_TEXT = 8;
    text.reserve(text.size() + row.cells.size() * TYPICAL_CELL_TEXT + 128);
    text += "{\"line\":";
    append_number(text, line_number);
    text += ",\"text\":";
    JsonRuns runs;
    append_line_text(text, row, runs);
    text += ",\"spans\":[";
    for (std::size_t run = 0; run < row.runs; ++run) {
        if (run > 0)
            text += ',';
        append_json_span(text, runs[run]);
    }
    text += "]}";
}
