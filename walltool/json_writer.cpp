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

// Appends a glyph as JSON string text, from a table made once.
void append_json_glyph(std::string& text, std::uint8_t byte)
{
    static const std::array<std::string, 256> JSON_GLYPHS = [] {
        std::array<std::string, 256> table;
        for (std::size_t index = 0; index < table.size(); ++index)
            table[index] = json_glyph(static_cast<std::uint8_t>(index));
        return table;
    }();
    text += JSON_GLYPHS[byte];
}

// Appends the glyphs of cells from..to (exclusive) as a JSON string.
void append_json_text(std::string& text, const WallRow& row, std::size_t from, std::size_t to)
{
    const Cell* cells = row.data();
    text += '"';
    for (std::size_t column = from; column < to; ++column)
        append_json_glyph(text, cells[column].character);
    text += '"';
}

// Appends the object of one run of cells in one colour.
void append_json_span(std::string& text, const WallRow& row, std::size_t from, std::size_t to)
{
    const Cell* cells = row.data();
    const Cell& cell = cells[from];
    text += "{\"text\":";
    append_json_text(text, row, from, to);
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

// The line's object, built in one string.
std::string json_row(std::size_t line_number, const WallRow& row)
{
    const Cell* cells = row.data();
    constexpr std::size_t TYPICAL_CELL_TEXT = 8;
    const std::size_t length = row_length(row);
    std::string text;
    text.reserve(length * TYPICAL_CELL_TEXT + 128);
    text += "{\"line\":";
    append_number(text, line_number);
    text += ",\"text\":";
    append_json_text(text, row, 0, length);
    text += ",\"spans\":[";
    std::size_t start = 0;
    for (std::size_t column = 1; column <= length; ++column) {
        if (column == length || cells[column].attribute != cells[start].attribute) {
            if (start > 0)
                text += ',';
            append_json_span(text, row, start, column);
            start = column;
        }
    }
    text += "]}";
    return text;
}
