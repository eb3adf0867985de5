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

#include <array>
#include <cerrno>
#include <cstring>

#include "console/ansi_local.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr char CONTROL_Z = '\x1A';
constexpr std::size_t READ_BLOCK = 65536;
constexpr std::uint8_t LIGHT_GREY_ON_BLACK = 0x07;

// A fresh screen and interpreter for one read; the previous ones come back
// when it goes away.
class WallScreen {
public:
    explicit WallScreen(const RowSink& sink)
        : sink_(sink), saved_screen_(console_exchange_screen(fresh_screen())),
          saved_interpreter_(ansi_local)
    {
        ansi_local = AnsiLocalState{};
        console_set_scroll_listener(&WallScreen::row_scrolled_out, this);
    }
    ~WallScreen()
    {
        console_set_scroll_listener(nullptr, nullptr);
        console_exchange_screen(saved_screen_);
        ansi_local = saved_interpreter_;
    }
    WallScreen(const WallScreen&) = delete;
    WallScreen& operator=(const WallScreen&) = delete;

    // Hands on the rows still on the screen, down to the last that shows
    // anything.
    void finish()
    {
        const ScreenModel& screen = console_screen();
        int last_row = 0;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            if (row_length(screen_row(screen, row)) > 0)
                last_row = row;
        for (int row = 1; row <= last_row; ++row)
            sink_(screen_row(screen, row));
    }

private:
    static ScreenModel fresh_screen()
    {
        ScreenModel screen;
        screen.attribute = LIGHT_GREY_ON_BLACK;
        return screen;
    }
    static WallRow screen_row(const ScreenModel& screen, int row)
    {
        WallRow cells;
        std::memcpy(cells.data(), &screen.at(1, row), sizeof cells);
        return cells;
    }
    static void row_scrolled_out(const Cell* row_cells, void* context)
    {
        WallRow cells;
        std::memcpy(cells.data(), row_cells, sizeof cells);
        static_cast<WallScreen*>(context)->sink_(cells);
    }

    const RowSink& sink_;
    ScreenModel saved_screen_;
    AnsiLocalState saved_interpreter_;
};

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

// Reads the file block by block onto the wall screen.
int read_wall_rows(std::string_view name, const RowSink& sink)
{
    const std::string path = resolve_dos_path(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return note_file_failure(FileOperation::OPENING, path, errno);
    WallScreen screen(sink);
    std::string block(READ_BLOCK, '\0');
    for (;;) {
        const ssize_t count = read(descriptor, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = note_file_failure(FileOperation::READING, path, errno);
            close(descriptor);
            return error;
        }
        if (count == 0 || !interpret(std::string_view(block.data(), count)))
            break;
    }
    close(descriptor);
    screen.finish();
    return 0;
}

// Reads the bytes onto the wall screen.
void read_wall_text(std::string_view bytes, const RowSink& sink)
{
    WallScreen screen(sink);
    interpret(bytes);
    screen.finish();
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
