// The local text console: an 80 x 25 code page 437 text screen kept in memory,
// the keyboard and Ctrl-Break.
//
// The screen model is the truth; a presenter shows it on the host terminal (or
// nowhere, headless) whenever the program waits (host_wait), so writing to the
// screen costs no system call. Positions are 1-based and relative to the
// current window, as on the PC.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

// An attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t ATTRIBUTE_FOREGROUND = 0x0F;
constexpr std::uint8_t ATTRIBUTE_BACKGROUND = 0x70;
constexpr int ATTRIBUTE_BACKGROUND_SHIFT = 4;
constexpr std::uint8_t ATTRIBUTE_BLINK = 0x80;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

struct TextWindow {  // absolute screen columns and rows, 1-based, inclusive
    int left = 1;
    int top = 1;
    int right = SCREEN_COLUMNS;
    int bottom = SCREEN_ROWS;
};

struct ScreenModel {
    std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells{};
    TextWindow window;
    int cursor_column = 1;  // absolute
    int cursor_row = 1;     // absolute
    std::uint8_t attribute = 0x07;
    int video_mode = 3;     // 80 x 25 colour text
    std::uint8_t cursor_start = 6;  // scan lines of the cursor shape (INT 10h 01h)
    std::uint8_t cursor_end = 7;
    bool cursor_hidden = false;
    unsigned bells = 0;     // BEL characters written so far

    Cell& at(int column, int row) { return cells[(row - 1) * SCREEN_COLUMNS + (column - 1)]; }
    const Cell& at(int column, int row) const { return cells[(row - 1) * SCREEN_COLUMNS + (column - 1)]; }
};

// The presenter kinds: the host terminal through ncurses, none, or a watch
// socket that the program offers once it knows its name (console_offer_watch);
// a TERMINAL console may be offered on a watch socket as well.
enum class PresenterKind { HEADLESS, TERMINAL, WATCH };

// Starts the console: a blank screen in light grey on black, window the whole
// screen. TERMINAL falls back to HEADLESS when there is no controlling terminal.
void console_start(PresenterKind kind);
// Presents the screen a last time and gives the host terminal back; a watch
// socket is removed.
void console_stop();
// From now on nothing is shown and no key comes from the host terminal (the
// caller's line has taken that terminal over); the console may be watched.
void console_go_headless();
// What came of offering the console for watching: offered, not offered
// because another door answers on that socket (a door already runs on the
// node there), or not offered for any other reason (a HEADLESS console, a
// name taken by something that is no socket, a socket that cannot be made).
enum class WatchOffer { OFFERED, TAKEN_BY_A_DOOR, NOT_OFFERED };
// Unless the console is HEADLESS: offers it on a socket of that name in the
// current directory, to programs of the same user (watch_presenter.h), beside
// the host terminal when it has one.
WatchOffer console_offer_watch(const std::string& socket_name);
// The host terminal cannot show the screen (its type is unusable): headless
// from now on, and what is reported for the sysop goes to standard error too.
void console_terminal_unusable();
// The kind console_start would choose for this process: TERMINAL when it has
// a controlling terminal, WATCH otherwise.
PresenterKind console_default_presenter();
// Test seam: the kind console_default_presenter answers from now on, so that
// a program run in-process never takes the test's own terminal; nullopt puts
// the controlling-terminal rule back.
void set_default_presenter(std::optional<PresenterKind> kind);

// Screen model, for presenters and tests.
const ScreenModel& console_screen();
// Row of the screen (1..25) as its 80 code page 437 bytes.
std::string console_row_text(int row);
// Puts a cell at an absolute place (column 1..80, row 1..25; elsewhere
// ignored), window, cursor and colours untouched: for the window kit, which
// saves and restores what its windows cover.
void console_put_cell(int column, int row, Cell cell);

// For the wall tool, which reads walls through the local ANSI interpreter:
// the model the console works on is swapped for the one given, which the
// console answers; the listener, when set, sees each row that scrolls out of
// the top of a full-width window, just before it goes.
ScreenModel console_exchange_screen(ScreenModel screen);
using ScrollListener = void (*)(const Cell* row_cells, void* context);
void console_set_scroll_listener(ScrollListener listener, void* context);

// Window and cursor.
void console_set_window(int left, int top, int right, int bottom);
TextWindow console_window();
void console_clear_window();   // blanks in the current colours, cursor to top left
void console_clear_to_eol();   // cursor to the window's right edge
int console_cursor_column();   // relative to the window
int console_cursor_row();
void console_goto(int column, int row);  // outside the window: ignored

// Colours: foreground 0..15, 16..31 the same blinking; background 0..7.
void console_set_fore(int colour);
void console_set_back(int colour);
std::uint8_t console_attribute();
void console_set_attribute(std::uint8_t attribute);

// Writing: BEL sounds, BS one column left, CR to column 1, LF to the next row;
// every other byte is drawn. Wraps at the window's right edge; a line end or a
// wrap on the window's last row scrolls the window up one row.
void console_write_char(char character);
void console_write_text(std::string_view text);
void console_write_line(std::string_view text = {});
// True while the host terminal shows the screen.
bool console_on_terminal();
// Writes a line for the sysop: on the screen, and on standard error too when
// the process has no terminal to show the screen on.
void console_report_line(std::string_view text);
// True when a terminal shows the screen to the sysop.
bool console_shown_on_terminal();

// Keyboard. An extended key is 0 followed by its scan code on the next read
// (F1..F10 are 59..68).
bool console_key_waiting();        // never waits, no system call
std::uint8_t console_read_key();   // waits, without echo
// Echoed line input: Backspace erases, Enter ends; at most 126 characters.
std::string console_read_line();
// When the next key is an extended one, takes it (0 and its code) and gives
// its scan code; otherwise takes nothing. Never waits.
bool console_take_extended_key(std::uint8_t& scan_code);
// Puts keys into the keyboard buffer (presenters and tests).
void console_push_key(std::uint8_t key);
void console_push_keys(std::string_view keys);
void console_push_extended_key(std::uint8_t scan_code);

// Ctrl-Break: noticed at the next key read or write, which writes "^C" and a
// line end and ends the program with exit code 255.
void console_request_break();
// Acts on a pending Ctrl-Break now, for a program that neither reads keys
// nor writes for a while.
void console_notice_break();

// For a console that passes its keys on to another program (the watch's
// attach side): takes a pending Ctrl-Break without acting on it, takes every
// key in the buffer without waiting, and shows another program's screen.
bool console_take_break();
std::string console_take_keys();
void console_mirror_screen(const ScreenModel& screen);

// Video mode and cursor shape (INT 10h functions 0Fh, 00h and 01h).
int console_video_mode();
void console_set_video_mode(int mode);
void console_set_cursor_shape(std::uint8_t start, std::uint8_t end);
