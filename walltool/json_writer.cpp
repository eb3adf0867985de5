// Rows of the wall as JSON objects.
//
// Deliberate choices:
// - Text is the Unicode of the glyphs the screen shows (UTF-8); the colours
//   are given both as PC colour numbers and as the web colours the page uses,
//   so a portal can show them without a table of its own.
// - Only the characters JSON requires are escaped: quotes, backslashes and
//   (which the glyphs never are) control characters.
#include "walltool/json_writer.h"

#include <array>

#include "walltool/glyph_text.h"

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

// Appends the cells' glyphs as a JSON string.
void append_json_text(std::string& text, std::span<const Cell> cells)
{
    static const GlyphTable JSON_GLYPHS = glyph_table(json_glyph);
    text += '"';
    append_glyphs(text, cells, JSON_GLYPHS);
    text += '"';
}

// Appends the object of one run of cells in one colour.
void append_json_span(std::string& text, std::span<const Cell> run)
{
    const Cell& cell = run.front();
    text += "{\"text\":";
    append_json_text(text, run);
    text += ",\"fore\":";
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
}

}  // namespace

// The line's object.
void append_json_row(std::string& text, std::size_t line_number, std::span<const Cell> cells)
{
    constexpr std::size_t TYPICAL_CELL_TEXT = 8;
    text.reserve(text.size() + cells.size() * TYPICAL_CELL_TEXT + 128);
    text += "{\"line\":";
    append_number(text, line_number);
    text += ",\"text\":";
    append_json_text(text, cells);
    text += ",\"spans\":[";
    for (bool first = true; !cells.empty(); first = false) {
        const std::span<const Cell> run = leading_colour_run(cells);
        if (!first)
            text += ',';
        append_json_span(text, run);
        cells = cells.subspan(run.size());
    }
    text += "]}";
}
