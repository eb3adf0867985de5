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
#include <deque>

#include "wall/glyph_text.h"
#include "wall/wall_error.h"
#include "wall/wall_tail.h"

namespace {

// ANSI colour index of the PC colours 0..7 (the table is its own inverse).
constexpr std::array<int, 8> PC_TO_ANSI_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int BRIGHT = 8;
constexpr std::size_t KEPT_ROWS = 1000;  // 160 KB of cells; more from a tail are counted, then read again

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

// Opens the wall, finds its end and where to read from.
LastWallRows::LastWallRows(std::string_view wall_name, std::size_t count) : name_(wall_name), count_(count)
{
    bool any_reset = false;
    int error = open_wall(wall_, wall_name);
    if (error == 0)
        error = wall_data_end(wall_, end_, any_reset);
    if (error == 0 && any_reset)
        error = find_wall_tail_start(wall_, end_, count_, start_);
    check_dos_error(error, name_);
}

// A few rows are kept in a ring, many from a tail counted first and then
// passed over; many from the wall's start are kept too, as reading the
// whole wall twice would double the wait for the page.
void LastWallRows::read(const RowSink& sink)
{
    if (count_ <= KEPT_ROWS || start_ == 0)
        read_kept(sink);
    else
        read_counted(sink);
}

// One reading from the tail's start (again from the wall's start when the
// tail did not give enough rows), the last rows kept.
void LastWallRows::read_kept(const RowSink& sink)
{
    std::deque<WallRow> rows;
    const RowSink keep = [&rows, this](const WallRow& row) {
        rows.push_back(row);
        if (rows.size() > count_)
            rows.pop_front();
    };
    std::size_t trusted = 0;
    int error = read_wall_from(wall_, start_, end_, keep, trusted, &end_state_);
    if (error == 0 && start_ != 0 && trusted < count_) {
        rows.clear();
        start_ = 0;
        error = read_wall_from(wall_, start_, end_, keep, trusted, &end_state_);
    }
    check_dos_error(error, name_);
    for (const WallRow& row : rows)
        sink(row);
}

// A reading from the tail that counts the rows, then one that hands on the
// last of them; the wall read from its start when the tail did not give
// enough rows.
void LastWallRows::read_counted(const RowSink& sink)
{
    std::size_t total = 0;
    const RowSink tally = [&total](const WallRow&) { ++total; };
    std::size_t trusted = 0;
    check_dos_error(read_wall_from(wall_, start_, end_, tally, trusted, &end_state_), name_);
    if (trusted < count_) {
        start_ = 0;
        read_kept(sink);
        return;
    }
    std::size_t index = 0;
    const std::size_t skipped = total > count_ ? total - count_ : 0;
    const RowSink pass_over = [&index, skipped, &sink](const WallRow& row) {
        if (index++ >= skipped)
            sink(row);
    };
    check_dos_error(read_wall_from(wall_, start_, end_, pass_over, trusted, &end_state_), name_);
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
