// A wall read the way the door's local ANSI interpreter shows it: on an
// 80 x 25 screen whose rows are handed on as they scroll out of the top,
// then, at the end, the rows left on the screen down to the last one that
// shows anything. Art seeded with cursor moves lands where an 80-column
// screen puts it; whatever the bytes, only whole rows of cells come out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"

using WallRow = std::array<Cell, SCREEN_COLUMNS>;
using RowSink = std::function<void(const WallRow&)>;

// Reads the named file up to its end or first Ctrl-Z, streaming; 0 or the
// DOS error number of its open or a read.
int read_wall_rows(std::string_view name, const RowSink& sink);
// Reads the bytes given.
void read_wall_text(std::string_view bytes, const RowSink& sink);

// The cells of the row up to the last one that shows something (a glyph, or
// a blank on a background other than black).
std::size_t row_length(const WallRow& row);
// A row as the writers take it: its cells up to its length, cut once for all
// of them into runs of one colour, each written as one piece.
struct ShownRow {
    std::span<const Cell> cells;
    std::array<std::uint8_t, SCREEN_COLUMNS> run_ends{};  // the column after each run
    std::size_t runs = 0;
};
// The row's shown cells and their runs.
ShownRow shown_row(const WallRow& row);
// The cells of one run of the row.
std::span<const Cell> colour_run(const ShownRow& row, std::size_t run);
// The text a line of a wall shows: its rows' bytes, one after the other,
// without the blanks at its end.
std::string wall_line_text(std::string_view line);

// The parts of an attribute byte.
int cell_fore(const Cell& cell);
int cell_back(const Cell& cell);
bool cell_blink(const Cell& cell);
