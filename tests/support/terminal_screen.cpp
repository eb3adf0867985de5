// The libvterm screen of the test terminals.
//
// Deliberate choices: terminal colours are read back as PC colour numbers
// (bold turns a normal foreground bright, as on a PC terminal); the right
// half of a wide character reads as nothing, so a row keeps its columns.
#include "tests/support/terminal_screen.h"

#include <array>

extern "C" {
#include <vterm.h>
}

#include "platform/dos/dos_errors.h"

namespace {

constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;
constexpr int BRIGHT = 8;
constexpr int ANSI_COLOURS = 16;
constexpr std::uint32_t WIDE_CHARACTER_RIGHT_HALF = static_cast<std::uint32_t>(-1);

// The PC colour of each of the terminal's eight base colours (ANSI order).
constexpr std::array<int, 8> PC_COLOUR_OF_ANSI = {0, 4, 2, 6, 1, 5, 3, 7};

struct KeyOfTerminal {
    TerminalKey key;
    VTermKey vterm_key;
};

constexpr std::array<KeyOfTerminal, 20> TERMINAL_KEYS = {{
    {TerminalKey::F1, VTermKey(VTERM_KEY_FUNCTION(1))},
    {TerminalKey::F2, VTermKey(VTERM_KEY_FUNCTION(2))},
    {TerminalKey::F3, VTermKey(VTERM_KEY_FUNCTION(3))},
    {TerminalKey::F4, VTermKey(VTERM_KEY_FUNCTION(4))},
    {TerminalKey::F5, VTermKey(VTERM_KEY_FUNCTION(5))},
    {TerminalKey::F6, VTermKey(VTERM_KEY_FUNCTION(6))},
    {TerminalKey::F7, VTermKey(VTERM_KEY_FUNCTION(7))},
    {TerminalKey::F8, VTermKey(VTERM_KEY_FUNCTION(8))},
    {TerminalKey::F9, VTermKey(VTERM_KEY_FUNCTION(9))},
    {TerminalKey::F10, VTermKey(VTERM_KEY_FUNCTION(10))},
    {TerminalKey::UP, VTERM_KEY_UP},
    {TerminalKey::DOWN, VTERM_KEY_DOWN},
    {TerminalKey::LEFT, VTERM_KEY_LEFT},
    {TerminalKey::RIGHT, VTERM_KEY_RIGHT},
    {TerminalKey::HOME, VTERM_KEY_HOME},
    {TerminalKey::END, VTERM_KEY_END},
    {TerminalKey::PAGE_UP, VTERM_KEY_PAGEUP},
    {TerminalKey::PAGE_DOWN, VTERM_KEY_PAGEDOWN},
    {TerminalKey::INSERT, VTERM_KEY_INS},
    {TerminalKey::DELETE, VTERM_KEY_DEL},
}};

// libvterm's answers to the program.
void send_answer(const char* bytes, std::size_t length, void* user)
{
    int fd = *static_cast<const int*>(user);
    if (fd >= 0)
        write_all(fd, {bytes, length});
}

// Counts the terminal's bells.
int count_bell(void* user)
{
    ++*static_cast<unsigned*>(user);
    return 1;
}

const VTermScreenCallbacks SCREEN_CALLBACKS = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.bell = count_bell;
    return callbacks;
}();

// A terminal colour as a PC colour number, or the default given.
int pc_colour(const VTermColor& colour, bool bold, int default_colour)
{
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= ANSI_COLOURS)
        return default_colour;
    int index = colour.indexed.idx;
    int pc = PC_COLOUR_OF_ANSI[index % BRIGHT] + (index >= BRIGHT ? BRIGHT : 0);
    return bold && pc < BRIGHT ? pc + BRIGHT : pc;
}

}  // namespace

// Appends a code point as UTF-8.
void append_utf8(std::string& text, std::uint32_t code_point)
{
    if (code_point < 0x80) {
        text.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// A blank screen in UTF-8 mode.
TerminalScreen::TerminalScreen(const int* answers, bool alternate_screen, TerminalSize size)
    : size_(size)
{
    terminal_ = vterm_new(size.rows, size.columns);
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_set_callbacks(screen_, &SCREEN_CALLBACKS, &bells_);
    vterm_screen_enable_altscreen(screen_, alternate_screen ? 1 : 0);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(terminal_, send_answer, const_cast<int*>(answers));
}

TerminalScreen::~TerminalScreen()
{
    vterm_free(terminal_);
}

// What the program sent.
void TerminalScreen::feed(std::string_view utf8_bytes)
{
    vterm_input_write(terminal_, utf8_bytes.data(), utf8_bytes.size());
}

// A special key's sequence to the program.
void TerminalScreen::press(TerminalKey key)
{
    for (const KeyOfTerminal& entry : TERMINAL_KEYS)
        if (entry.key == key)
            vterm_keyboard_key(terminal_, entry.vterm_key, VTERM_MOD_NONE);
}

// The rows as UTF-8, trailing blanks cut.
std::vector<std::string> TerminalScreen::lines()
{
    std::vector<std::string> rows;
    for (int row = 1; row <= size_.rows; ++row) {
        std::string line;
        for (int column = 1; column <= size_.columns; ++column)
            line += cell_text(column, row);
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    return rows;
}

// The rows joined by "\n".
std::string TerminalScreen::text()
{
    std::string joined;
    for (const std::string& line : lines())
        joined += line + "\n";
    return joined;
}

// Every cell in reading order.
std::string TerminalScreen::unwrapped_text()
{
    std::string cells;
    for (int row = 1; row <= size_.rows; ++row)
        for (int column = 1; column <= size_.columns; ++column)
            cells += cell_text(column, row);
    return cells;
}

// The character in one cell.
std::string TerminalScreen::cell_text(int column, int row)
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    std::string character;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        if (cell.chars[i] == WIDE_CHARACTER_RIGHT_HALF)
            return {};
        append_utf8(character, cell.chars[i]);
    }
    return character.empty() ? " " : character;
}

// Where the cursor is.
TerminalPlace TerminalScreen::cursor()
{
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {position.col + 1, position.row + 1};
}

// A cell's colours as PC colour numbers.
CellColour TerminalScreen::cell_colour(int column, int row)
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    int fore = pc_colour(cell.fg, cell.attrs.bold, LIGHT_GREY);
    int back = pc_colour(cell.bg, false, BLACK);
    if (cell.attrs.reverse)
        std::swap(fore, back);
    return {fore, back, cell.attrs.blink != 0};
}
