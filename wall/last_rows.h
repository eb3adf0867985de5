// The last rows of a wall as the screen shows them, kept in bounded memory
// whatever the wall's size, and the plain and ANSI forms of a row.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "wall/row_characters.h"
#include "wall/wall_reader.h"

// The most rows any subcommand keeps (16 MB of cells).
constexpr std::size_t MOST_ROWS = 100000;

// The last count rows of the named wall; a ToolError when it cannot be read.
std::deque<WallRow> last_wall_rows(std::string_view wall_name, std::size_t count);

// Appends a row as plain text in the characters given (code page 437 with
// control bytes shown as blanks, unless asked otherwise).
void append_plain_row(std::string& text, const ShownRow& row,
                      RowCharacters characters = RowCharacters::CODE_PAGE_437);
// Appends a row as ANSI text: each run of one colour opened by its full SGR
// sequence, the row closed by a reset, no control bytes.
void append_ansi_row(std::string& text, const ShownRow& row,
                     RowCharacters characters = RowCharacters::CODE_PAGE_437);
