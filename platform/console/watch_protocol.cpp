// The watch socket's screen updates. An update is a header (cursor column,
// cursor row, cursor hidden, bells rung since the last update, number of
// rows) and each row that changed as its number and its 80 cells, character
// and attribute. Deliberate choices:
// - Only changed rows travel, so an idle door sends nothing and a typed key
//   costs one row.
// - Bells are counted per update and capped at 255, which no terminal can
//   ring apart anyway.
// - A row's cells are compared, sent and taken as one block of bytes.
#include "platform/console/watch_protocol.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

enum HeaderField { CURSOR_COLUMN, CURSOR_ROW, CURSOR_HIDDEN, BELLS, ROW_COUNT, HEADER_SIZE };
constexpr std::size_t ROW_SIZE = 1 + 2 * SCREEN_COLUMNS;
constexpr unsigned MAX_BELLS = 255;

// A row's cells travel as their bytes, character then attribute.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0 && offsetof(Cell, attribute) == 1);
constexpr std::size_t ROW_CELL_BYTES = sizeof(Cell) * SCREEN_COLUMNS;

// True when a row differs between the two screens.
bool row_differs(const ScreenModel& shown, const ScreenModel& screen, int row)
{
    return std::memcmp(&shown.at(1, row), &screen.at(1, row), ROW_CELL_BYTES) != 0;
}

// Appends a row's number and cells.
void append_row(std::string& update, const ScreenModel& screen, int row)
{
    update.push_back(static_cast<char>(row));
    update.append(reinterpret_cast<const char*>(&screen.at(1, row)), ROW_CELL_BYTES);
}

// Takes one row into the screen; false when its number is no row.
bool take_row(std::string_view row_bytes, ScreenModel& screen)
{
    int row = static_cast<std::uint8_t>(row_bytes[0]);
    if (row < 1 || row > SCREEN_ROWS)
        return false;
    std::memcpy(&screen.at(1, row), row_bytes.data() + 1, ROW_CELL_BYTES);
    return true;
}

// Takes the header's cursor and bells into the screen; false when out of range.
bool take_header(std::string_view header, ScreenModel& screen)
{
    int column = static_cast<std::uint8_t>(header[CURSOR_COLUMN]);
    int row = static_cast<std::uint8_t>(header[CURSOR_ROW]);
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS ||
        static_cast<std::uint8_t>(header[ROW_COUNT]) > SCREEN_ROWS)
        return false;
    screen.cursor_column = column;
    screen.cursor_row = row;
    screen.cursor_hidden = header[CURSOR_HIDDEN] != 0;
    screen.bells += static_cast<std::uint8_t>(header[BELLS]);
    return true;
}

}  // namespace

// A Unix-domain address for the name.
bool watch_socket_address(const std::string& name, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    return true;
}

// The changed rows, the cursor and the bells; empty when nothing changed.
std::string watch_screen_update(const ScreenModel& shown, const ScreenModel& screen, bool whole)
{
    std::string rows;
    int row_count = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (whole || row_differs(shown, screen, row)) {
            append_row(rows, screen, row);
            ++row_count;
        }
    }
    unsigned bells = std::min(screen.bells - shown.bells, MAX_BELLS);
    bool cursor_same = shown.cursor_column == screen.cursor_column &&
                       shown.cursor_row == screen.cursor_row &&
                       shown.cursor_hidden == screen.cursor_hidden;
    if (!whole && row_count == 0 && bells == 0 && cursor_same)
        return {};
    std::string update(HEADER_SIZE, '\0');
    update[CURSOR_COLUMN] = static_cast<char>(screen.cursor_column);
    update[CURSOR_ROW] = static_cast<char>(screen.cursor_row);
    update[CURSOR_HIDDEN] = screen.cursor_hidden ? 1 : 0;
    update[BELLS] = static_cast<char>(bells);
    update[ROW_COUNT] = static_cast<char>(row_count);
    return update + rows;
}

// Applies the updates the bytes complete.
bool watch_apply_updates(WatchUpdateReader& reader, std::string_view bytes, ScreenModel& screen)
{
    reader.pending.append(bytes);
    std::string_view rest = reader.pending;
    while (rest.size() >= HEADER_SIZE) {
        std::size_t size = HEADER_SIZE + static_cast<std::uint8_t>(rest[ROW_COUNT]) * ROW_SIZE;
        if (rest.size() < size)
            break;
        if (!take_header(rest, screen))
            return false;
        for (std::size_t start = HEADER_SIZE; start < size; start += ROW_SIZE)
            if (!take_row(rest.substr(start, ROW_SIZE), screen))
                return false;
        rest.remove_prefix(size);
    }
    reader.pending.erase(0, reader.pending.size() - rest.size());
    return true;
}
