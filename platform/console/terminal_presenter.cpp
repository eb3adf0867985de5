// The TERMINAL presenter: shows the console's screen model on the controlling
// terminal through ncurses and takes the keys typed there.
//
// Deliberate choices:
// - The controlling terminal (/dev/tty) is used, not standard input and
//   output, which a BBS may have redirected; it is opened close-on-exec, as
//   every descriptor of the platform is.
// - Every cell goes out as a code page 437 glyph in Unicode, so no byte of the
//   model ever reaches the terminal as a control character.
// - Only the cells that changed since the last presentation are handed to
//   ncurses, row by row, and nothing at all when nothing changed, so an idle
//   wait costs nothing and the status line's clock costs one write a second.
//   For that one write ncurses is also taken out of its initial state at once
//   (until its first endwin it flushes after every cursor move), its
//   typeahead check is off (the keys are read by the host's wait anyway), and
//   SIGTSTP is ignored while it runs, so that it sets no guard around every
//   refresh: the terminal's suspend character is off, and a door stopped
//   with a caller on line would only hold the caller.
// - The terminal keeps the last screen after the program ends, as a PC's
//   screen does, so the exit report stays readable. ncurses has no switch for
//   the alternate screen: the first refresh enters it, the presenter leaves it
//   at once and empties the capability ncurses would use to leave it again.
//   Its end would also blank the last row and leave the cursor there: the
//   clear to the end of the line is emptied the same way, and the cursor is
//   put where the model has it, so what the shell prints next follows the
//   last line written instead of scrolling the top row away.
// - A terminal smaller than 80 x 25 shows the status line on its last row,
//   a notice above it, and as many text rows as fit above that, following
//   the cursor; the notice is repeated on standard error at the end.
// - A terminal type ncurses cannot use is named on the terminal itself, in
//   plain text, and the run goes on headless.
// - Colours: with 16 terminal colours each PC colour pair has its own colour
//   pair; with 8, bright foregrounds are bold and light grey on black is the
//   terminal's default pair, which leaves exactly 63 pairs to define.
// - Ctrl-C stays the terminal's interrupt (SIGINT, caught as Ctrl-Break); the
//   quit, suspend and flow-control characters are turned off so that Ctrl-\,
//   Ctrl-Z, Ctrl-S and Ctrl-Q arrive as keys.
// - The locale's character type is made UTF-8 (the environment's, or C.UTF-8)
//   because ncurses writes the glyphs in it.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/code_page_437.h"
#include "platform/console/console.h"
#include "platform/host/host_wait.h"
#include "platform/console/presenter.h"
#include "platform/process/sysop_message.h"

namespace {

constexpr const char* CONTROLLING_TERMINAL = "/dev/tty";
constexpr int ESCAPE_DELAY_MS = 25;
constexpr int PC_COLOURS = 16;
constexpr int PC_BACKGROUNDS = 8;
constexpr int BRIGHT = 8;
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;
constexpr int TEXT_ROWS = SCREEN_ROWS - 1;  // the status line is the model's last row

// The curses colour of each PC colour 0..7 (the PC counts blue first).
constexpr std::array<short, PC_BACKGROUNDS> CURSES_COLOUR = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

enum class ColourDepth { MONOCHROME, EIGHT, SIXTEEN };

struct TerminalPresenter {
    SCREEN* screen = nullptr;
    FILE* output = nullptr;
    FILE* input = nullptr;
    int input_id = 0;
    int flusher_id = 0;
    struct sigaction previous_interrupt {};
    struct sigaction previous_suspend {};
    ColourDepth depth = ColourDepth::MONOCHROME;
    std::array<std::array<short, PC_BACKGROUNDS>, PC_COLOURS> pair_of{};
    ScreenModel presented;
    bool repaint = true;
    bool unusable = false;  // ncurses could not take the terminal type
    int first_text_row = 1;     // the model's row on the top row of a small terminal
    std::string small_notice;   // set once a terminal smaller than the screen was seen
};

TerminalPresenter terminal;

// Makes the character type UTF-8: the environment's locale when it is, else C.UTF-8.
void choose_utf8_locale()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Empties a capability of the terminal for ncurses; answers what it was.
std::string empty_capability(const char* name)
{
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return {};
    std::string sequence = value;
    *value = '\0';
    return sequence;
}

// Writes bytes straight to the terminal, past ncurses.
void write_to_terminal(const std::string& bytes)
{
    std::fflush(terminal.output);
    if (write(fileno(terminal.output), bytes.data(), bytes.size()) < 0)
        return;
}

// Leaves the alternate screen the first refresh entered, for good, through an
// endwin and a refresh: ncurses comes back from that out of its initial state.
void stay_on_normal_screen()
{
    refresh();
    endwin();
    empty_capability("smcup");
    empty_capability("rmcup");
    refresh();
}

// Keys unbuffered and unechoed; only Ctrl-C left as a signal, no flow control.
void set_key_modes()
{
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    typeahead(-1);
    set_escdelay(ESCAPE_DELAY_MS);
    int fd = fileno(terminal.output);
    termios modes{};
    if (tcgetattr(fd, &modes) == 0) {
        modes.c_iflag &= ~(IXON | IXOFF | IXANY);
        modes.c_lflag &= ~IEXTEN;
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        tcsetattr(fd, TCSANOW, &modes);
    }
    def_prog_mode();
}

// The curses colour of a PC foreground 0..15.
short curses_foreground(int colour)
{
    short base = CURSES_COLOUR[colour % BRIGHT];
    return colour >= BRIGHT ? static_cast<short>(base + BRIGHT) : base;
}

// Defines the colour pairs the terminal's colours allow.
void set_up_colours()
{
    terminal.depth = ColourDepth::MONOCHROME;
    if (!has_colors() || start_color() == ERR)
        return;
    bool sixteen = COLORS >= PC_COLOURS;
    int foregrounds = sixteen ? PC_COLOURS : BRIGHT;
    int pairs_needed = sixteen ? PC_COLOURS * PC_BACKGROUNDS + 1 : BRIGHT * PC_BACKGROUNDS;
    if (COLOR_PAIRS < pairs_needed)
        return;
    if (!sixteen)
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    short next_pair = 1;
    for (int back = 0; back < PC_BACKGROUNDS; ++back) {
        for (int fore = 0; fore < foregrounds; ++fore) {
            if (!sixteen && fore == LIGHT_GREY && back == BLACK) {
                terminal.pair_of[fore][back] = 0;
                continue;
            }
            init_pair(next_pair, curses_foreground(fore), CURSES_COLOUR[back]);
            terminal.pair_of[fore][back] = next_pair++;
        }
    }
    terminal.depth = sixteen ? ColourDepth::SIXTEEN : ColourDepth::EIGHT;
}

// A model cell as the terminal shows it.
cchar_t terminal_cell(Cell cell)
{
    int fore = cell.attribute & ATTRIBUTE_FOREGROUND;
    int back = (cell.attribute & ATTRIBUTE_BACKGROUND) >> ATTRIBUTE_BACKGROUND_SHIFT;
    attr_t attributes = (cell.attribute & ATTRIBUTE_BLINK) ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (terminal.depth == ColourDepth::SIXTEEN) {
        pair = terminal.pair_of[fore][back];
    } else {
        if (fore >= BRIGHT)
            attributes |= A_BOLD;
        if (terminal.depth == ColourDepth::EIGHT)
            pair = terminal.pair_of[fore % BRIGHT][back];
        else if (back != BLACK)
            attributes |= A_REVERSE;
    }
    wchar_t glyph[] = {static_cast<wchar_t>(code_page_437_glyph(cell.character)), L'\0'};
    cchar_t shown{};
    setcchar(&shown, glyph, attributes, pair, nullptr);
    return shown;
}

struct ColumnSpan {  // 1-based, inclusive; empty when first > last
    int first = 1;
    int last = SCREEN_COLUMNS;
    bool empty() const { return first > last; }
};

static_assert(sizeof(Cell) == 2, "cells are compared as bytes");

// The columns of a row from the first to the last that differ from what the
// terminal shows.
ColumnSpan changed_columns(const ScreenModel& model, int row)
{
    const Cell* cells = &model.at(1, row);
    const Cell* shown = &terminal.presented.at(1, row);
    auto differs = [&](int column) {
        return std::memcmp(&cells[column - 1], &shown[column - 1], sizeof(Cell)) != 0;
    };
    if (std::memcmp(cells, shown, SCREEN_COLUMNS * sizeof(Cell)) == 0)
        return {1, 0};
    ColumnSpan span;
    while (!differs(span.first))
        ++span.first;
    while (!differs(span.last))
        --span.last;
    return span;
}

// Hands the columns of one row of the model to ncurses, on a row of the
// terminal (0-based); ncurses cuts them at the terminal's right edge.
void draw_row(const ScreenModel& model, int row, int terminal_row, ColumnSpan span)
{
    std::array<cchar_t, SCREEN_COLUMNS> cells;
    int count = span.last - span.first + 1;
    for (int column = span.first; column <= span.last; ++column)
        cells[column - span.first] = terminal_cell(model.at(column, row));
    mvwadd_wchnstr(stdscr, terminal_row, span.first - 1, cells.data(), count);
}

// True when the terminal cannot show the whole screen.
bool terminal_is_small()
{
    return LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS;
}

// Text rows a small terminal shows: those above the notice and the status line.
int shown_text_rows()
{
    return terminal_is_small() ? std::clamp(LINES - 2, 0, TEXT_ROWS) : TEXT_ROWS;
}

// Moves the shown text rows of a small terminal as little as keeps the
// cursor's row in view.
void follow_cursor(const ScreenModel& model)
{
    int rows = shown_text_rows();
    int cursor_row = std::min(model.cursor_row, TEXT_ROWS);
    int& first = terminal.first_text_row;
    if (!terminal_is_small())
        first = 1;
    else if (cursor_row < first)
        first = cursor_row;
    else if (cursor_row >= first + rows)
        first = cursor_row - rows + 1;
    first = std::clamp(first, 1, TEXT_ROWS - rows + 1);
}

// The terminal's place (0-based row and column) for the model's cursor;
// false when that row is not shown.
bool cursor_place(const ScreenModel& model, int& row, int& column)
{
    column = std::min(model.cursor_column, COLS) - 1;
    if (model.cursor_row == SCREEN_ROWS) {
        row = terminal_is_small() ? LINES - 1 : SCREEN_ROWS - 1;
        return true;
    }
    row = model.cursor_row - terminal.first_text_row;
    return row >= 0 && row < shown_text_rows();
}

// The notice of a small terminal, cut to its width, in reverse video.
void draw_small_notice()
{
    terminal.small_notice = "This terminal is " + std::to_string(COLS) + "x" +
                            std::to_string(LINES) + ", smaller than the 80x25 screen: not all of "
                            "it is shown.";
    if (LINES < 2)
        return;
    attr_set(A_REVERSE, 0, nullptr);
    mvaddnstr(LINES - 2, 0, terminal.small_notice.c_str(), COLS);
    clrtoeol();
    attr_set(A_NORMAL, 0, nullptr);
}

// Hands ncurses a row the terminal shows, whole or only its changed columns;
// answers whether anything was handed over.
bool draw_row_if_changed(const ScreenModel& model, int row, int terminal_row, bool whole)
{
    ColumnSpan span = whole ? ColumnSpan{} : changed_columns(model, row);
    if (span.empty())
        return false;
    draw_row(model, row, terminal_row, span);
    return true;
}

// Hands ncurses what changed in the rows the terminal shows; answers whether
// anything did.
bool draw_rows(const ScreenModel& model, int old_first_text_row)
{
    bool redraw = terminal.repaint || terminal.first_text_row != old_first_text_row;
    bool changed = false;
    int rows = shown_text_rows();
    for (int row = terminal.first_text_row; row < terminal.first_text_row + rows; ++row)
        changed |= draw_row_if_changed(model, row, row - terminal.first_text_row, redraw);
    changed |= draw_row_if_changed(model, SCREEN_ROWS, terminal_is_small() ? LINES - 1 : SCREEN_ROWS - 1,
                                   redraw);
    if (changed && terminal_is_small())
        draw_small_notice();
    return changed;
}

// Shows what changed in the model since the last presentation.
void present()
{
    const ScreenModel& model = console_screen();
    ScreenModel& shown = terminal.presented;
    int old_first_text_row = terminal.first_text_row;
    follow_cursor(model);
    bool changed = draw_rows(model, old_first_text_row);
    if (model.bells != shown.bells)
        beep();
    bool cursor_moved = model.cursor_column != shown.cursor_column ||
                        model.cursor_row != shown.cursor_row ||
                        model.cursor_hidden != shown.cursor_hidden;
    if (changed || cursor_moved || terminal.repaint) {
        int row = 0;
        int column = 0;
        bool visible = cursor_place(model, row, column);
        curs_set(model.cursor_hidden || !visible ? 0 : 1);
        if (visible)
            move(row, column);
        refresh();
    }
    shown = model;
    terminal.repaint = false;
}

// True when the terminal has hung up or gone.
bool terminal_gone()
{
    pollfd watched{fileno(terminal.input), POLLIN, 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Runs when the terminal has input: its keys, or the end of the terminal.
void take_input()
{
    if (terminal_gone())
        console_go_headless();
    else
        terminal_keyboard_read();
}

// Ctrl-C at the terminal.
void on_interrupt(int)
{
    console_request_break();
}

// Catches SIGINT as Ctrl-Break, keeping the handler it replaces.
void catch_interrupt()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &terminal.previous_interrupt);
}

// Ignores SIGTSTP, keeping the handler it replaces; done before ncurses
// starts, which then leaves it alone.
void ignore_suspend()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, &terminal.previous_suspend);
}

// Puts back the handlers of SIGINT and SIGTSTP that the presenter replaced.
void restore_signals()
{
    sigaction(SIGINT, &terminal.previous_interrupt, nullptr);
    sigaction(SIGTSTP, &terminal.previous_suspend, nullptr);
}

// Closes the terminal's streams.
void close_streams()
{
    if (terminal.output != nullptr)
        std::fclose(terminal.output);
    if (terminal.input != nullptr)
        std::fclose(terminal.input);
    terminal.output = nullptr;
    terminal.input = nullptr;
}

// True when ncurses knows the terminal type; asked without a screen, because
// newterm leaks the screen it started when the type is unknown.
bool terminal_type_known()
{
    int error = 0;
    if (setupterm(nullptr, fileno(terminal.output), &error) != OK)
        return false;
    del_curterm(cur_term);
    return true;
}

// Takes the terminal over with ncurses: its modes, colours, Ctrl-C and keys.
// False when the terminal type is unusable.
bool take_over_terminal()
{
    choose_utf8_locale();
    if (!terminal_type_known())
        return false;
    ignore_suspend();
    terminal.screen = newterm(nullptr, terminal.output, terminal.input);
    if (terminal.screen == nullptr) {
        sigaction(SIGTSTP, &terminal.previous_suspend, nullptr);
        return false;
    }
    stay_on_normal_screen();
    set_key_modes();
    set_up_colours();
    catch_interrupt();
    terminal.repaint = true;
    terminal.input_id = host_wait_add_input(fileno(terminal.input), take_input);
    return true;
}

// Names the terminal type ncurses could not use, in plain text on the
// terminal, and goes on headless.
void give_up_unusable_terminal()
{
    terminal.unusable = true;
    const char* type = std::getenv("TERM");
    std::string notice = std::string("Terminal type \"") + (type != nullptr ? type : "") +
                         "\" cannot be used: no local screen.";
    write_to_terminal(notice + "\r\n");
    console_terminal_unusable();
}

// The presenter's flusher. The terminal is taken over only at the first
// presentation, the first time the program waits: by then the caller's line
// is open, and a caller on this very terminal (stdio) has made the console
// headless before anything was drawn on his screen.
void present_on_terminal()
{
    if (terminal.unusable)
        return;
    if (terminal.screen == nullptr && !take_over_terminal()) {
        give_up_unusable_terminal();
        return;
    }
    present();
}

// The terminal's sequence that puts the cursor where the model has it.
std::string model_cursor_sequence()
{
    int row = 0;
    int column = 0;
    const char* address = tigetstr("cup");
    if (address == nullptr || address == reinterpret_cast<char*>(-1))
        return {};
    if (!cursor_place(console_screen(), row, column))
        row = shown_text_rows() - 1;
    const char* sequence = tiparm(address, row, column);
    return sequence != nullptr ? sequence : "";
}

// Ends ncurses on the terminal, leaving the last screen as it is and the
// cursor where the model has it.
void end_on_last_screen()
{
    empty_capability("el");
    std::string cursor = model_cursor_sequence();
    endwin();
    write_to_terminal(cursor);
}

}  // namespace

// True when /dev/tty can be opened.
bool has_controlling_terminal()
{
    int fd = open(CONTROLLING_TERMINAL, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Opens the controlling terminal; ncurses takes it over at the first wait.
bool terminal_presenter_start()
{
    terminal.output = std::fopen(CONTROLLING_TERMINAL, "we");
    terminal.input = std::fopen(CONTROLLING_TERMINAL, "re");
    if (terminal.output == nullptr || terminal.input == nullptr) {
        close_streams();
        return false;
    }
    terminal.unusable = false;
    terminal.first_text_row = 1;
    terminal.small_notice.clear();
    terminal.flusher_id = host_wait_add_flusher(present_on_terminal);
    return true;
}

// Gives the terminal back in its own modes, after a last presentation when
// asked for.
void terminal_presenter_stop(bool present_last)
{
    host_wait_remove_flusher(terminal.flusher_id);
    if (present_last)
        present_on_terminal();
    if (terminal.screen != nullptr) {
        host_wait_remove_input(terminal.input_id);
        end_on_last_screen();
        delscreen(terminal.screen);
        terminal.screen = nullptr;
        restore_signals();
    }
    close_streams();
    if (!terminal.small_notice.empty()) {
        tell_sysop(terminal.small_notice);
        terminal.small_notice.clear();
    }
}

// Draws the whole model at the next presentation.
void terminal_presenter_repaint()
{
    terminal.repaint = true;
}
