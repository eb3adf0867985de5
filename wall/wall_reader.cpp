// Reading a wall through the local ANSI interpreter onto a screen of its own.
//
// Deliberate choices:
// - The interpreter and the console are the door's own: the reader swaps in
//   a fresh screen model and interpreter state for the length of a read and
//   puts the previous ones back after it, so a door renewing its web page
//   leaves the sysop's screen as it was.
// - The file is read in blocks and the screen is fixed in size, so a wall of
//   any size is read in bounded memory.
// - The end of a wall is its data's end or its first Ctrl-Z, as when the
//   door shows it.
#include "wall/wall_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr char CONTROL_Z = '\x1A';
constexpr std::size_t READ_BLOCK = 65536;
constexpr std::uint8_t LIGHT_GREY_ON_BLACK = 0x07;

// A fresh screen: light grey on black, as the door's own.
ScreenModel fresh_screen()
{
    ScreenModel screen;
    screen.attribute = LIGHT_GREY_ON_BLACK;
    return screen;
}

// The cells of one row of the screen.
WallRow screen_row(const ScreenModel& screen, int row)
{
    WallRow cells;
    std::memcpy(cells.data(), &screen.at(1, row), sizeof cells);
    return cells;
}

// Feeds bytes to the interpreter up to a Ctrl-Z; false once one was met.
bool interpret(std::string_view bytes)
{
    const std::size_t end = bytes.find(CONTROL_Z);
    ansi_local_text(bytes.substr(0, end));
    return end == std::string_view::npos;
}

// A table of the 256 bytes, true where the test holds.
template <typename Test>
constexpr std::array<bool, 256> byte_table(Test test)
{
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = test(static_cast<std::uint8_t>(byte));
    return table;
}

// The bytes that show as a blank on the screen, and the attributes with a
// black background: tables, as row_length looks at every blank at a row's end
// and each writer asks for it.
constexpr std::string_view BLANK_GLYPH_BYTES{" \x00\xFF", 3};
constexpr std::array<bool, 256> BLANK_GLYPHS = byte_table([](std::uint8_t byte) {
    return BLANK_GLYPH_BYTES.find(static_cast<char>(byte)) != std::string_view::npos;
});
constexpr std::array<bool, 256> BLACK_BACKGROUNDS =
    byte_table([](std::uint8_t attribute) { return (attribute & ATTRIBUTE_BACKGROUND) == 0; });

// Whether a byte shows as a blank on the screen.
bool is_blank_glyph(std::uint8_t byte)
{
    return BLANK_GLYPHS[byte];
}

// Whether a cell counts as blank at a row's end: a blank glyph on black.
bool is_trailing_blank(const Cell& cell)
{
    return is_blank_glyph(cell.character) && BLACK_BACKGROUNDS[cell.attribute];
}

// The length without the copies of the last cell at the end, taken four cells
// (8 bytes) at a look: a cleared row's end is one cell over and over.
std::size_t skip_copies_of_last(const Cell* cells, std::size_t length)
{
    constexpr std::size_t CELLS_PER_LOOK = sizeof(std::uint64_t) / sizeof(Cell);
    static_assert(sizeof(Cell) == 2);
    std::uint16_t last;
    std::memcpy(&last, &cells[length - 1], sizeof last);
    const std::uint64_t copies = 0x0001000100010001ULL * last;
    while (length >= CELLS_PER_LOOK) {
        std::uint64_t look;
        std::memcpy(&look, &cells[length - CELLS_PER_LOOK], sizeof look);
        if (look != copies)
            break;
        length -= CELLS_PER_LOOK;
    }
    return length;
}

}  // namespace

// A fresh screen and interpreter for the reading.
WallReading::WallReading(const RowSink& sink) : WallReading(sink, ReadingState{fresh_screen(), AnsiLocalState{}})
{
}

// The screen and interpreter given for the reading; the previous ones come
// back when it goes away.
WallReading::WallReading(const RowSink& sink, const ReadingState& from)
    : sink_(sink), saved_screen_(console_exchange_screen(from.screen)), saved_interpreter_(ansi_local)
{
    ansi_local = from.interpreter;
    console_set_scroll_listener(&WallReading::row_scrolled_out, this);
}

WallReading::~WallReading()
{
    console_set_scroll_listener(nullptr, nullptr);
    console_exchange_screen(saved_screen_);
    ansi_local = saved_interpreter_;
}

// Feeds bytes to the interpreter up to a Ctrl-Z.
bool WallReading::feed(std::string_view bytes)
{
    return interpret(bytes);
}

// The reading's screen and interpreter as they are now.
ReadingState WallReading::state() const
{
    return {console_screen(), ansi_local};
}

// Hands on the rows still on the screen, down to the last that shows
// anything.
void WallReading::finish()
{
    const ScreenModel& screen = console_screen();
    const int last_row = shown_screen_rows(screen);
    for (int row = 1; row <= last_row; ++row)
        sink_(screen_row(screen, row));
}

// The last row of the screen that shows anything, 0 when none does.
int shown_screen_rows(const ScreenModel& screen)
{
    int last_row = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        if (row_length(screen_row(screen, row)) > 0)
            last_row = row;
    return last_row;
}

// A row that scrolled out of the top, to the sink.
void WallReading::row_scrolled_out(const Cell* row_cells, void* context)
{
    WallRow cells;
    std::memcpy(cells.data(), row_cells, sizeof cells);
    static_cast<WallReading*>(context)->sink_(cells);
}

// Closes the wall.
OpenWall::~OpenWall()
{
    if (descriptor >= 0)
        close(descriptor);
}

// Opens the wall by its host path.
int open_wall(OpenWall& wall, std::string_view name)
{
    wall.path = resolve_dos_path(name);
    wall.descriptor = open(wall.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (wall.descriptor < 0)
        return note_file_failure(FileOperation::OPENING, wall.path, errno);
    return 0;
}

// The bytes from start to end in blocks.
int read_blocks(const OpenWall& wall, off_t start, off_t end, const std::function<bool(std::string_view)>& use)
{
    std::string block(READ_BLOCK, '\0');
    for (off_t offset = start; offset < end;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<off_t>(end - offset, READ_BLOCK));
        const ssize_t count = pread(wall.descriptor, block.data(), wanted, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return note_file_failure(FileOperation::READING, wall.path, errno);
        if (count == 0 || !use(std::string_view(block.data(), static_cast<std::size_t>(count))))
            break;
        offset += count;
    }
    return 0;
}

// Reads the bytes onto the wall screen.
void read_wall_text(std::string_view bytes, const RowSink& sink)
{
    WallReading reading(sink);
    reading.feed(bytes);
    reading.finish();
}

// The length of the row without its blanks on black at the end; a row never
// written to, the most common on a wall's last screen, is seen at one look.
std::size_t row_length(const WallRow& row)
{
    static const WallRow UNWRITTEN_ROW{};
    if (std::memcmp(row.data(), UNWRITTEN_ROW.data(), sizeof row) == 0)
        return 0;
    const Cell* cells = row.data();
    std::size_t length = row.size();
    if (is_trailing_blank(cells[length - 1]))
        length = skip_copies_of_last(cells, length);
    while (length > 0 && is_trailing_blank(cells[length - 1]))
        --length;
    return length;
}

// The cells up to the row's length, each run ending where the next cell's
// colours differ.
ShownRow shown_row(const WallRow& row)
{
    ShownRow shown{{row.data(), row_length(row)}};
    const Cell* const end = shown.cells.data() + shown.cells.size();
    for (const Cell* cell = shown.cells.data(); cell != end;) {
        const std::uint8_t attribute = cell->attribute;
        while (cell != end && cell->attribute == attribute)
            ++cell;
        shown.run_ends[shown.runs++] = static_cast<std::uint8_t>(cell - row.data());
    }
    return shown;
}

// The run's cells, from the end of the run before it.
std::span<const Cell> colour_run(const ShownRow& row, std::size_t run)
{
    const std::size_t start = run == 0 ? 0 : row.run_ends[run - 1];
    return row.cells.subspan(start, row.run_ends[run] - start);
}

// The text of one wall line as the screen shows it.
std::string wall_line_text(std::string_view line)
{
    std::string text;
    read_wall_text(line, [&text](const WallRow& row) {
        std::size_t length = text.size();
        text.resize(length + row.size());
        for (const Cell& cell : row)
            text[length++] = static_cast<char>(cell.character);
    });
    text.erase(text.find_last_not_of(BLANK_GLYPH_BYTES) + 1);
    return text;
}

// The foreground 0..15.
int cell_fore(const Cell& cell)
{
    return cell.attribute & ATTRIBUTE_FOREGROUND;
}

// The background 0..7.
int cell_back(const Cell& cell)
{
    return (cell.attribute & ATTRIBUTE_BACKGROUND) >> ATTRIBUTE_BACKGROUND_SHIFT;
}

// Whether the cell blinks.
bool cell_blink(const Cell& cell)
{
    return (cell.attribute & ATTRIBUTE_BLINK) != 0;
}
