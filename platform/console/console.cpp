// The local text console: the 80 x 25 screen model with its window, cursor and
// colours, the write rules, the keyboard buffer and Ctrl-Break.
//
// Deliberate choices:
// - The model is the truth and writing to it costs no system call; the
//   presenter shows it only when the program waits.
// - A wrap happens as soon as the window's last column is written, so writing
//   the bottom right cell of a window scrolls it, as on the PC.
// - The break flag is a sig_atomic_t: the TERMINAL presenter sets it from its
//   SIGINT handler. It is cleared before "^C" is written, so the exit handlers
//   that write afterwards are not broken again.
// - Backspace in line input also steps back over a wrap, so a line longer than
//   its window row is erased cleanly.
#include "platform/console/console.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <utility>

#include "platform/host/host_wait.h"
#include "platform/console/presenter.h"
#include "platform/console/watch_presenter.h"
#include "platform/process/process.h"

namespace {

constexpr char BELL = 0x07;
constexpr char BACKSPACE = 0x08;
constexpr char LINE_FEED = 0x0A;
constexpr char CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t EXTENDED_KEY = 0;
constexpr std::uint8_t ENTER_KEY = 0x0D;
constexpr std::uint8_t BACKSPACE_KEY = 0x08;
constexpr std::uint8_t FIRST_PRINTABLE_KEY = 0x20;
constexpr std::size_t READ_LINE_LIMIT = 126;
constexpr int BREAK_EXIT_CODE = 255;
constexpr unsigned KEY_WAIT_MS = 100;

constexpr int BLINKING_FOREGROUND = 0x10;
constexpr int BACKGROUND_COLOURS = 0x07;

struct ConsoleState {
    ScreenModel screen;
    std::deque<std::uint8_t> keyboard;
    PresenterKind presenter = PresenterKind::HEADLESS;
    bool watched = false;  // the watch socket is offered, beside any terminal
    std::optional<PresenterKind> default_presenter;
    bool terminal_unusable = false;
};

ConsoleState console;
ScrollListener scroll_listener = nullptr;
void* scroll_listener_context = nullptr;
volatile std::sig_atomic_t break_requested = 0;

// Blanks columns from..to of a row in the current colours. The cells are
// copied from a blank row kept for the last colours asked for: a copy, not a
// loop of stores, as every cell of a loop costs a comparison hook in the
// fuzz build.
void blank_row(int row, int from, int to)
{
    static std::array<Cell, SCREEN_COLUMNS> blanks;
    ScreenModel& screen = console.screen;
    if (from > to)
        return;
    if (blanks[0].attribute != screen.attribute)
        blanks.fill(Cell{' ', screen.attribute});
    std::memcpy(&screen.at(from, row), blanks.data(), sizeof(Cell) * (to - from + 1));
}

// Moves the rows of a full-width window up by one. They are one block of
// cells, copied out and back in: two copies that do not overlap, as the fuzz
// build's address sanitizer moves an overlapping block byte by byte, and
// whose cells it checks once for the block rather than once a row.
void move_full_rows_up(const TextWindow& window)
{
    static std::array<Cell, SCREEN_COLUMNS * (SCREEN_ROWS - 1)> moved;
    ScreenModel& screen = console.screen;
    const std::size_t bytes = sizeof(Cell) * SCREEN_COLUMNS * (window.bottom - window.top);
    std::memcpy(moved.data(), &screen.at(1, window.top + 1), bytes);
    std::memcpy(&screen.at(1, window.top), moved.data(), bytes);
}

// Moves the window's rows up by one and blanks its last row; a narrower
// window's rows are copied one by one, as rows never overlap.
void scroll_window_up()
{
    ScreenModel& screen = console.screen;
    const TextWindow& window = screen.window;
    const bool full_width = window.left == 1 && window.right == SCREEN_COLUMNS;
    if (scroll_listener != nullptr && full_width)
        scroll_listener(&screen.at(1, window.top), scroll_listener_context);
    if (full_width && window.top < window.bottom) {
        move_full_rows_up(window);
    } else {
        const std::size_t row_bytes = sizeof(Cell) * (window.right - window.left + 1);
        for (int row = window.top; row < window.bottom; ++row)
            std::memcpy(&screen.at(window.left, row), &screen.at(window.left, row + 1), row_bytes);
    }
    blank_row(window.bottom, window.left, window.right);
}

// Line feed: the next row, or a scroll on the window's last row.
void next_row()
{
    ScreenModel& screen = console.screen;
    if (screen.cursor_row < screen.window.bottom)
        ++screen.cursor_row;
    else
        scroll_window_up();
}

// Draws a glyph at the cursor and moves on, wrapping at the right edge.
void draw(std::uint8_t byte)
{
    ScreenModel& screen = console.screen;
    screen.at(screen.cursor_column, screen.cursor_row) = {byte, screen.attribute};
    if (screen.cursor_column < screen.window.right) {
        ++screen.cursor_column;
        return;
    }
    screen.cursor_column = screen.window.left;
    next_row();
}

// Writes one byte by the write rules, without looking for a break.
void write_byte(char character)
{
    ScreenModel& screen = console.screen;
    switch (character) {
    case BELL:
        ++screen.bells;
        break;
    // A column back, never out of the window. Not std::max: its references
    // to a temporary cost every write a stack frame in the fuzz build.
    case BACKSPACE:
        screen.cursor_column =
            screen.cursor_column > screen.window.left ? screen.cursor_column - 1 : screen.window.left;
        break;
    case CARRIAGE_RETURN:
        screen.cursor_column = screen.window.left;
        break;
    case LINE_FEED:
        next_row();
        break;
    default:
        draw(static_cast<std::uint8_t>(character));
    }
}

// Acts on a pending Ctrl-Break: "^C", a line end, exit code 255.
void notice_break()
{
    if (!break_requested)
        return;
    break_requested = 0;
    for (char character : {'^', 'C', CARRIAGE_RETURN, LINE_FEED})
        write_byte(character);
    exit_program(BREAK_EXIT_CODE);
}

// Steps the cursor back over the last echoed character (across a wrap) and
// blanks it.
void erase_echoed_character()
{
    ScreenModel& screen = console.screen;
    if (screen.cursor_column > screen.window.left) {
        --screen.cursor_column;
    } else if (screen.cursor_row > screen.window.top) {
        --screen.cursor_row;
        screen.cursor_column = screen.window.right;
    }
    screen.at(screen.cursor_column, screen.cursor_row) = {' ', screen.attribute};
}

// Gives the host terminal back, if it was taken, and closes the watch
// socket, if it was offered, showing the screen a last time when asked.
void stop_presenting(bool present_last)
{
    if (console.presenter == PresenterKind::TERMINAL)
        terminal_presenter_stop(present_last);
    if (console.watched)
        watch_presenter_stop();
    console.watched = false;
    console.presenter = PresenterKind::HEADLESS;
}

}  // namespace

// A blank screen, an empty keyboard, and the presenter asked for (or none).
void console_start(PresenterKind kind)
{
    stop_presenting(true);
    console.screen = ScreenModel{};
    console.keyboard.clear();
    console.terminal_unusable = false;
    break_requested = 0;
    if (kind == PresenterKind::TERMINAL && terminal_presenter_start())
        console.presenter = PresenterKind::TERMINAL;
    if (kind == PresenterKind::WATCH)
        console.presenter = PresenterKind::WATCH;
}

// Presents the screen a last time and gives the terminal back.
void console_stop()
{
    stop_presenting(true);
}

// Stops presenting on the terminal; the model, the keyboard buffer and any
// watch socket stay, and the console may be watched.
void console_go_headless()
{
    if (console.presenter != PresenterKind::TERMINAL)
        return;
    terminal_presenter_stop(false);
    console.presenter = PresenterKind::WATCH;
}

// Opens the watch socket, beside the terminal too, unless the console was
// started headless.
WatchOffer console_offer_watch(const std::string& socket_name)
{
    if (console.presenter == PresenterKind::HEADLESS)
        return WatchOffer::NOT_OFFERED;
    WatchOffer offer = watch_presenter_start(socket_name);
    console.watched = offer == WatchOffer::OFFERED;
    return offer;
}

// Off the terminal as console_go_headless is, reporting on standard error too.
void console_terminal_unusable()
{
    console.terminal_unusable = true;
    console_go_headless();
}

// TERMINAL when the process has a controlling terminal, unless a test chose.
PresenterKind console_default_presenter()
{
    if (console.default_presenter)
        return *console.default_presenter;
    return has_controlling_terminal() ? PresenterKind::TERMINAL : PresenterKind::WATCH;
}

// Fixes the kind console_default_presenter answers (tests).
void set_default_presenter(std::optional<PresenterKind> kind)
{
    console.default_presenter = kind;
}

// The screen model.
const ScreenModel& console_screen()
{
    return console.screen;
}

// A row's 80 code page 437 bytes.
std::string console_row_text(int row)
{
    std::string text;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
        text.push_back(static_cast<char>(console.screen.at(column, row).character));
    return text;
}

// Puts a cell on the screen without moving the cursor.
void console_put_cell(int column, int row, Cell cell)
{
    if (column >= 1 && column <= SCREEN_COLUMNS && row >= 1 && row <= SCREEN_ROWS)
        console.screen.at(column, row) = cell;
}

// Swaps the model the console works on.
ScreenModel console_exchange_screen(ScreenModel screen)
{
    std::swap(screen, console.screen);
    return screen;
}

// Sets (or, with nullptr, clears) the listener of rows scrolled out.
void console_set_scroll_listener(ScrollListener listener, void* context)
{
    scroll_listener = listener;
    scroll_listener_context = context;
}

// Makes a rectangle of the screen the window; an impossible one is ignored.
void console_set_window(int left, int top, int right, int bottom)
{
    if (left < 1 || top < 1 || right > SCREEN_COLUMNS || bottom > SCREEN_ROWS || left > right ||
        top > bottom)
        return;
    ScreenModel& screen = console.screen;
    screen.window = {left, top, right, bottom};
    screen.cursor_column = left;
    screen.cursor_row = top;
}

// The current window.
TextWindow console_window()
{
    return console.screen.window;
}

// Blanks the window in the current colours; cursor to its top left.
void console_clear_window()
{
    ScreenModel& screen = console.screen;
    for (int row = screen.window.top; row <= screen.window.bottom; ++row)
        blank_row(row, screen.window.left, screen.window.right);
    screen.cursor_column = screen.window.left;
    screen.cursor_row = screen.window.top;
}

// Blanks from the cursor to the window's right edge; the cursor stays.
void console_clear_to_eol()
{
    ScreenModel& screen = console.screen;
    blank_row(screen.cursor_row, screen.cursor_column, screen.window.right);
}

// Cursor column, relative to the window.
int console_cursor_column()
{
    return console.screen.cursor_column - console.screen.window.left + 1;
}

// Cursor row, relative to the window.
int console_cursor_row()
{
    return console.screen.cursor_row - console.screen.window.top + 1;
}

// Moves the cursor inside the window; a place outside it is ignored.
void console_goto(int column, int row)
{
    ScreenModel& screen = console.screen;
    int absolute_column = screen.window.left + column - 1;
    int absolute_row = screen.window.top + row - 1;
    if (column < 1 || row < 1 || absolute_column > screen.window.right ||
        absolute_row > screen.window.bottom)
        return;
    screen.cursor_column = absolute_column;
    screen.cursor_row = absolute_row;
}

// Foreground 0..15, or 16..31 for the same colour blinking.
void console_set_fore(int colour)
{
    std::uint8_t& attribute = console.screen.attribute;
    std::uint8_t blink = (colour & BLINKING_FOREGROUND) ? ATTRIBUTE_BLINK : 0;
    attribute = static_cast<std::uint8_t>((attribute & ATTRIBUTE_BACKGROUND) | blink |
                                          (colour & ATTRIBUTE_FOREGROUND));
}

// Background 0..7; foreground and blink stay.
void console_set_back(int colour)
{
    std::uint8_t& attribute = console.screen.attribute;
    attribute = static_cast<std::uint8_t>((attribute & ~ATTRIBUTE_BACKGROUND) |
                                          ((colour & BACKGROUND_COLOURS) << ATTRIBUTE_BACKGROUND_SHIFT));
}

// The current attribute byte.
std::uint8_t console_attribute()
{
    return console.screen.attribute;
}

// Sets the whole attribute byte.
void console_set_attribute(std::uint8_t attribute)
{
    console.screen.attribute = attribute;
}

// Writes one character by the write rules.
void console_write_char(char character)
{
    notice_break();
    write_byte(character);
}

// Writes a text by the write rules.
void console_write_text(std::string_view text)
{
    notice_break();
    for (char character : text)
        write_byte(character);
}

// Writes a text and a line end.
void console_write_line(std::string_view text)
{
    console_write_text(text);
    write_byte(CARRIAGE_RETURN);
    write_byte(LINE_FEED);
}

// True while the TERMINAL presenter shows the screen.
bool console_on_terminal()
{
    return console.presenter == PresenterKind::TERMINAL;
}

// A line on the screen, and on standard error when no terminal shows it.
void console_report_line(std::string_view text)
{
    console_write_line(text);
    if (!console_shown_on_terminal())
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// A terminal of the process's own, usable.
bool console_shown_on_terminal()
{
    return console_default_presenter() == PresenterKind::TERMINAL && !console.terminal_unusable;
}

// True when a key is in the buffer.
bool console_key_waiting()
{
    return !console.keyboard.empty();
}

// The next key, waiting on the host until one comes.
std::uint8_t console_read_key()
{
    notice_break();
    while (console.keyboard.empty()) {
        host_wait(KEY_WAIT_MS);
        notice_break();
    }
    std::uint8_t key = console.keyboard.front();
    console.keyboard.pop_front();
    return key;
}

// An echoed line of at most 126 characters; extended keys and control keys
// other than Backspace and Enter are passed over.
std::string console_read_line()
{
    std::string line;
    for (std::uint8_t key = console_read_key(); key != ENTER_KEY; key = console_read_key()) {
        if (key == EXTENDED_KEY) {
            console_read_key();
        } else if (key == BACKSPACE_KEY) {
            if (!line.empty()) {
                line.pop_back();
                erase_echoed_character();
            }
        } else if (key >= FIRST_PRINTABLE_KEY && line.size() < READ_LINE_LIMIT) {
            line.push_back(static_cast<char>(key));
            write_byte(static_cast<char>(key));
        }
    }
    console_write_line();
    return line;
}

// Puts a key into the buffer.
void console_push_key(std::uint8_t key)
{
    console.keyboard.push_back(key);
}

// Puts each byte of a text into the buffer.
void console_push_keys(std::string_view keys)
{
    for (char key : keys)
        console_push_key(static_cast<std::uint8_t>(key));
}

// Puts an extended key (0, then its scan code) into the buffer.
void console_push_extended_key(std::uint8_t scan_code)
{
    console_push_key(EXTENDED_KEY);
    console_push_key(scan_code);
}

// Takes an extended key from the head of the buffer.
bool console_take_extended_key(std::uint8_t& scan_code)
{
    if (console.keyboard.size() < 2 || console.keyboard.front() != EXTENDED_KEY)
        return false;
    console.keyboard.pop_front();
    scan_code = console.keyboard.front();
    console.keyboard.pop_front();
    return true;
}

// A pending Ctrl-Break, acted on.
void console_notice_break()
{
    notice_break();
}

// Marks a Ctrl-Break; safe in a signal handler.
void console_request_break()
{
    break_requested = 1;
}

// Takes a pending Ctrl-Break, which is then not acted on here.
bool console_take_break()
{
    bool requested = break_requested != 0;
    break_requested = 0;
    return requested;
}

// Every key in the buffer, at once.
std::string console_take_keys()
{
    std::string keys(console.keyboard.begin(), console.keyboard.end());
    console.keyboard.clear();
    return keys;
}

// Shows another program's screen: its cells, cursor and bells.
void console_mirror_screen(const ScreenModel& screen)
{
    console.screen = screen;
}

// The video mode.
int console_video_mode()
{
    return console.screen.video_mode;
}

// Switches the video mode: the screen is cleared, the window is the whole
// screen and the colours are light grey on black again.
void console_set_video_mode(int mode)
{
    unsigned bells = console.screen.bells;
    console.screen = ScreenModel{};
    console.screen.bells = bells;
    console.screen.video_mode = mode;
}

// Sets the cursor's scan lines; bit 5 of the start line hides it.
void console_set_cursor_shape(std::uint8_t start, std::uint8_t end)
{
    constexpr std::uint8_t CURSOR_HIDDEN_BIT = 0x20;
    ScreenModel& screen = console.screen;
    screen.cursor_start = start;
    screen.cursor_end = end;
    screen.cursor_hidden = (start & CURSOR_HIDDEN_BIT) != 0;
}
