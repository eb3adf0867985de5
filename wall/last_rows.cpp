// The last rows of a wall, and rows written back as plain or ANSI text.
//
// Deliberate choices:
// - Rows are written back from the screen's cells, not copied from the
//   wall's bytes: a sequence cut in the wall, or art that moves the cursor,
//   cannot leak into a BBS's logon screen, and every row is complete in
//   itself (its colours set at its start, reset at its end).
// - Control bytes, which the local screen draws as glyphs, are written as
//   blanks in code page 437: in a file a BBS sends on, they would act
//   instead of showing (row_characters.cpp).
#include "wall/last_rows.h"

#include <array>

#include "wall/glyph_text.h"
#include "wall/wall_error.h"

namespace {

// ANSI colour index of the PC colours 0..7 (the table is its own inverse).
constexpr std::array<int, 8> PC_TO_ANSI_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int BRIGHT = 8;

// Appends the SGR sequence that sets the cell's colours from scratch.
void append_colour_sequence(std::string& text, const Cell& cell)
{
    const int fore = cell_fore(cell);
    text += "\x1b[0;";
    if (fore >= BRIGHT)
        text += "1;";
    if (cell_blink(cell))
        text += "5;";
    append_number(text, 30 + PC_TO_ANSI_COLOUR[fore % BRIGHT]);
    text += ';';
    append_number(text, 40 + PC_TO_ANSI_COLOUR[cell_back(cell)]);
    text += 'm';
}

}  // namespace

// Keeps the last count rows as the wall goes by.
std::deque<WallRow> last_wall_rows(std::string_view wall_name, std::size_t count)
{
    std::deque<WallRow> rows;
    const int error = read_wall_rows(wall_name, [&rows, count](const WallRow& row) {
        rows.push_back(row);
        if (rows.size() > count)
            rows.pop_front();
    });
    check_dos_error(error, wall_name);
    return rows;
}

// The row's text with control bytes as blanks.
void append_plain_row(std::string& text, const ShownRow& row, RowCharacters characters)
{
    append_glyphs(text, row.cells, row_glyphs(characters));
}

// The row's text with its colours.
void append_ansi_row(std::string& text, const ShownRow& row, RowCharacters characters)
{
    const GlyphTable& glyphs = row_glyphs(characters);
    constexpr std::size_t TYPICAL_CELL_TEXT = 2;
    text.reserve(text.size() + row.cells.size() * TYPICAL_CELL_TEXT + 32);
    for (std::size_t run = 0; run < row.runs; ++run) {
        const std::span<const Cell> cells = colour_run(row, run);
        append_colour_sequence(text, cells.front());
        append_glyphs(text, cells, glyphs);
    }
    text += "\x1b[0m";
}
