// The last rows of a wall as the screen shows them, kept in bounded memory
// whatever the wall's size, and the plain and ANSI forms of a row.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "walltool/wall_reader.h"

// The most rows any subcommand keeps (16 MB of cells).
constexpr std::size_t MOST_ROWS = 100000;

// The last count rows of the named wall; a ToolError when it cannot be read.
std::deque<WallRow> last_wall_rows(std::string_view wall_name, std::size_t count);

// Appends a row as plain code page 437 text, control bytes shown as blanks.
void append_plain_row(std::string& text, const ShownRow& row);
// Appends a row as ANSI text: each run of one colour opened by its full SGR
// sequence, the row closed by a reset, no control bytes.
void append_ansi_row(std::string& text, const ShownRow& row);
