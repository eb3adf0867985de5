// Rows of the wall as JSON objects.
//
// Deliberate choices:
// - Text is the Unicode of the glyphs the screen shows (UTF-8); the colours
//   are given both as PC colour numbers and as the web colours the page uses,
//   so a portal can show them without a table of its own.
// - Only the characters JSON requires are escaped: quotes, backslashes and
//   (which the glyphs never are) control characters.
#include "walltool/json_writer.h"

#include "walltool/glyph_text.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr unsigned char FIRST_PRINTABLE = 0x20;

// Appends a glyph as JSON string text.
void append_json_glyph(std::string& text, std::uint8_t byte)
{
    std::string glyph;
    append_glyph(glyph, byte);
    for (char character : glyph) {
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
}

// The glyphs of cells from..to (exclusive) as a JSON string.
std::string json_text(const WallRow& row, std::size_t from, std::size_t to)
{
    std::string text = "\"";
    for (std::size_t column = from; column < to; ++column)
        append_json_glyph(text, row[column].character);
    return text + "\"";
}

// The object of one run of cells in one colour.
std::string json_span(const WallRow& row, std::size_t from, std::size_t to)
{
    const Cell& cell = row[from];
    return "{\"text\":" + json_text(row, from, to) +
           ",\"fore\":" + std::to_string(cell_fore(cell)) +
           ",\"back\":" + std::to_string(cell_back(cell)) +
           ",\"blink\":" + (cell_blink(cell) ? "true" : "false") + ",\"color\":\"" +
           std::string(PC_WEB_COLOURS[cell_fore(cell)]) + "\",\"background\":\"" +
           std::string(PC_WEB_COLOURS[cell_back(cell)]) + "\"}";
}

}  // namespace

// The line's object.
std::string json_row(std::size_t line_number, const WallRow& row)
{
    const std::size_t length = row_length(row);
    std::string spans;
    std::size_t start = 0;
    for (std::size_t column = 1; column <= length; ++column) {
        if (column == length || row[column].attribute != row[start].attribute) {
            spans += (spans.empty() ? "" : ",") + json_span(row, start, column);
            start = column;
        }
    }
    return "{\"line\":" + std::to_string(line_number) + ",\"text\":" + json_text(row, 0, length) +
           ",\"spans\":[" + spans + "]}";
}
