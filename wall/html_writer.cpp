// The web page of a wall.
//
// Deliberate choices:
// - Everything is in the page: the style sheet is written into its head and
//   the font is the reader's own monospace font, so the page fetches nothing
//   and works from any web server or none.
// - Colours are classes, "f0".."f15" for the foreground and "b0".."b7" for
//   the background (b0, the page's own black, is left out), "k" for blink;
//   the glyphs are the Unicode characters of code page 437.
// - A row is exactly one line of the font's size high and each run's
//   background exactly its row: a column of full blocks or double lines
//   touches the rows above and below without a gap, and a coloured
//   background never reaches into its neighbours, as on the PC screen. A
//   font's glyph box is taller than its size, so only inline-block runs of
//   that height keep their backgrounds to their rows.
// - Blink turns the text (not its background) transparent half the time, as
//   the PC's blink hides the glyph and keeps the cell's colour; the text
//   stays in the page for copying and searching.
// - The title (a command line's --title, a control file's BBSNAME) goes in
//   without control bytes: the page is also read as text, in a terminal.
#include "wall/html_writer.h"

#include <array>

#include "platform/dos/plain_text.h"
#include "wall/glyph_text.h"
#include "wall/last_rows.h"

namespace {

constexpr int BACKGROUNDS = 8;

// The style sheet: the wall's box and one rule per colour class.
std::string style_sheet()
{
    std::string style =
        "body{background:#000;margin:1em}\n"
        "pre.wall{font-family:monospace;font-size:16px;line-height:1;color:#aaaaaa;"
        "background:#000;margin:0;white-space:pre}\n"
        "pre.wall span{display:inline-block;height:1em;vertical-align:top}\n"
        ".k{animation:blink 1s step-end infinite}\n"
        "@keyframes blink{50%{color:transparent}}\n";
    for (std::size_t colour = 0; colour < PC_WEB_COLOURS.size(); ++colour)
        style += ".f" + std::to_string(colour) + "{color:" + std::string(PC_WEB_COLOURS[colour]) +
                 "}\n";
    for (int colour = 1; colour < BACKGROUNDS; ++colour)
        style += ".b" + std::to_string(colour) + "{background:" +
                 std::string(PC_WEB_COLOURS[colour]) + "}\n";
    return style;
}

// Text with the characters HTML gives a meaning escaped.
std::string escaped(std::string_view text)
{
    std::string result;
    for (char character : text) {
        switch (character) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += character;
        }
    }
    return result;
}

// Appends the opening tag of a run of cells in the cell's colours.
void append_span_start(std::string& text, const Cell& cell)
{
    text += "<span class=\"f";
    append_number(text, cell_fore(cell));
    if (cell_back(cell) != 0) {
        text += " b";
        append_number(text, cell_back(cell));
    }
    if (cell_blink(cell))
        text += " k";
    text += "\">";
}

// A glyph as page text, the characters HTML gives a meaning escaped; a
// quote needs none outside an attribute, so it stays as it is.
std::string page_glyph(std::uint8_t byte)
{
    return byte == '"' ? std::string(1, '"') : escaped(glyph_utf8(byte));
}

}  // namespace

// The page's head and the start of its <pre>.
std::string html_page_start(std::string_view title)
{
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           escaped(without_control_bytes(title)) + "</title>\n<style>\n" + style_sheet() +
           "</style>\n</head>\n<body>\n<pre class=\"wall\">";
}

// One row: a span per run of one colour.
void append_html_row(std::string& text, const ShownRow& row)
{
    static const GlyphTable PAGE_GLYPHS = glyph_table(page_glyph);
    constexpr std::size_t TYPICAL_CELL_TEXT = 4;
    text.reserve(text.size() + row.cells.size() * TYPICAL_CELL_TEXT + 64);
    for (std::size_t run = 0; run < row.runs; ++run) {
        const std::span<const Cell> cells = colour_run(row, run);
        append_span_start(text, cells.front());
        append_glyphs(text, cells, PAGE_GLYPHS);
        text += "</span>";
    }
    text += '\n';
}

// The end of the <pre> and of the page.
std::string html_page_end()
{
    return "</pre>\n</body>\n</html>\n";
}

// The page of the wall's rows, to the output, a row at a time.
std::size_t write_html_page(ToolOutput& output, LastWallRows& rows, std::string_view title)
{
    tool_output_write(output, html_page_start(title));
    std::string text;
    std::size_t count = 0;
    rows.read([&output, &text, &count](const WallRow& row) {
        text.clear();
        append_html_row(text, shown_row(row));
        tool_output_write(output, text);
        ++count;
    });
    tool_output_write(output, html_page_end());
    return count;
}
