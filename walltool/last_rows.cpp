// The last rows of a wall, and rows written back as plain or ANSI text.
//
// Deliberate choices:
// - Rows are written back from the screen's cells, not copied from the
//   wall's bytes: a sequence cut in the wall, or art that moves the cursor,
//   cannot leak into a BBS's logon screen, and every row is complete in
//   itself (its colours set at its start, reset at its end).
// - Control bytes, which the local screen draws as glyphs, are written as
//   blanks: in a file a BBS sends on, they would act instead of showing.
#include "walltool/last_rows.h"

#include <array>

#include "walltool/tool_support.h"

namespace {

// ANSI colour index of the PC colours 0..7 (the table is its own inverse).
constexpr std::array<int, 8> PC_TO_ANSI_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
constexpr std::uint8_t DELETE = 0x7F;
constexpr int BRIGHT = 8;

// The byte as it may stand in a text file.
char printable(std::uint8_t byte)
{
    return byte < FIRST_PRINTABLE || byte == DELETE ? ' ' : static_cast<char>(byte);
}

// The SGR sequence that sets the cell's colours from scratch.
std::string colour_sequence(const Cell& cell)
{
    const int fore = cell_fore(cell);
    std::string sequence = "\x1b[0;";
    if (fore >= BRIGHT)
        sequence += "1;";
    if (cell_blink(cell))
        sequence += "5;";
    sequence += std::to_string(30 + PC_TO_ANSI_COLOUR[fore % BRIGHT]) + ";" +
                std::to_string(40 + PC_TO_ANSI_COLOUR[cell_back(cell)]) + "m";
    return sequence;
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
std::string plain_row(const WallRow& row)
{
    std::string text;
    for (char byte : row_bytes(row))
        text += printable(static_cast<std::uint8_t>(byte));
    return text;
}

// The row's text with its colours.
std::string ansi_row(const WallRow& row)
{
    std::string text;
    const std::size_t length = row_length(row);
    for (std::size_t column = 0; column < length; ++column) {
        if (column == 0 || row[column].attribute != row[column - 1].attribute)
            text += colour_sequence(row[column]);
        text += printable(row[column].character);
    }
    return text + "\x1b[0m";
}
