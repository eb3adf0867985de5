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

#include <sys/types.h>

#include "console/ansi_local.h"
#include "platform/console/console.h"

using WallRow = std::array<Cell, SCREEN_COLUMNS>;
using RowSink = std::function<void(const WallRow&)>;

// Where a reading stands between two bytes: its screen and its interpreter,
// all a later reading needs to go on from there.
struct ReadingState {
    ScreenModel screen;
    AnsiLocalState interpreter;
};

// A wall read piece by piece onto a screen of its own: rows handed on as
// they scroll out, then, at finish, the rows left on the screen down to the
// last one that shows anything. One reading at a time.
class WallReading {
public:
    explicit WallReading(const RowSink& sink);
    // A reading that goes on from where another stood.
    WallReading(const RowSink& sink, const ReadingState& from);
    ~WallReading();
    WallReading(const WallReading&) = delete;
    WallReading& operator=(const WallReading&) = delete;

    // Interprets the bytes up to a Ctrl-Z; false once one was met.
    bool feed(std::string_view bytes);
    // Where the reading stands (finish changes nothing of it).
    ReadingState state() const;
    void finish();

private:
    static void row_scrolled_out(const Cell* row_cells, void* context);

    const RowSink& sink_;
    ScreenModel saved_screen_;
    AnsiLocalState saved_interpreter_;
};

// A wall file open for reading; closed when the variable goes away.
struct OpenWall {
    int descriptor = -1;
    std::string path;  // the host file, for failure notes

    OpenWall() = default;
    OpenWall(const OpenWall&) = delete;
    OpenWall& operator=(const OpenWall&) = delete;
    ~OpenWall();
};

// Opens the named wall; 0 or the DOS error number, the failure noted with
// the file's path.
int open_wall(OpenWall& wall, std::string_view name);
// Hands the open wall's bytes from start up to end to use, block by block,
// until use answers false; 0 or the DOS error number of a read.
int read_blocks(const OpenWall& wall, off_t start, off_t end, const std::function<bool(std::string_view)>& use);
// Reads the bytes given.
void read_wall_text(std::string_view bytes, const RowSink& sink);

// The rows a reading's finish hands on from this screen: down to the last
// that shows anything.
int shown_screen_rows(const ScreenModel& screen);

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
