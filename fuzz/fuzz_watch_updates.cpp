// Fuzzes the watch's screen updates as the attach side reads them, fed in
// pieces of the sizes the first bytes choose: whatever comes, the cursor stays
// on the screen. The rest of the input is also taken as a screen, whose
// update from a blank one must rebuild it exactly however it is split.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console/watch_protocol.h"

namespace {

constexpr std::size_t SPLIT_BYTES = 4;

// Feeds the bytes in pieces whose sizes cycle through the split bytes.
bool feed_in_pieces(std::string_view bytes, std::string_view splits, ScreenModel& screen)
{
    WatchUpdateReader reader;
    for (std::size_t piece = 0; !bytes.empty(); ++piece) {
        std::size_t size = 1 + static_cast<std::uint8_t>(splits[piece % splits.size()]);
        size = std::min(size, bytes.size());
        if (!watch_apply_updates(reader, bytes.substr(0, size), screen))
            return false;
        bytes.remove_prefix(size);
    }
    return true;
}

// A screen whose cells are the bytes, character and attribute in turn.
ScreenModel screen_of(std::string_view bytes)
{
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0);
    ScreenModel screen;
    std::memcpy(screen.cells.data(), bytes.data(), std::min(bytes.size() / 2, screen.cells.size()) * sizeof(Cell));
    if (!bytes.empty()) {
        screen.cursor_column = 1 + static_cast<std::uint8_t>(bytes[0]) % SCREEN_COLUMNS;
        screen.cursor_row = 1 + static_cast<std::uint8_t>(bytes.back()) % SCREEN_ROWS;
    }
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size <= SPLIT_BYTES)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view splits = input.substr(0, SPLIT_BYTES);
    std::string_view rest = input.substr(SPLIT_BYTES);

    ScreenModel screen;
    feed_in_pieces(rest, splits, screen);
    if (screen.cursor_column < 1 || screen.cursor_column > SCREEN_COLUMNS ||
        screen.cursor_row < 1 || screen.cursor_row > SCREEN_ROWS)
        std::abort();

    ScreenModel wanted = screen_of(rest);
    ScreenModel rebuilt;
    if (!feed_in_pieces(watch_screen_update(ScreenModel{}, wanted, false), splits, rebuilt))
        std::abort();
    bool same = std::memcmp(wanted.cells.data(), rebuilt.cells.data(), sizeof wanted.cells) == 0;
    if (!same || rebuilt.cursor_column != wanted.cursor_column ||
        rebuilt.cursor_row != wanted.cursor_row)
        std::abort();
    return 0;
}
