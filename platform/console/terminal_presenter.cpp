// The TERMINAL presenter: shows the console's screen model on the controlling
// terminal through ncurses and takes the keys typed there.
//
// Deliberate choices:
// - The controlling terminal (/dev/tty) is used, not standard input and
//   output, which a BBS may have redirected; it is opened close-on-exec, as
//   every descriptor of the platform is.
// - Every cell goes out as a code page 437 glyph in Unicode, so no byte of the
//   model ever reaches the terminal as a control character.
// - Only rows that changed since the last presentation are handed to ncurses,
//   and nothing at all when nothing changed, so an idle wait costs nothing.
// - The terminal keeps the last screen after the program ends, as a PC's
//   screen does, so the exit report stays readable. ncurses has no switch for
//   the alternate screen: the first refresh enters it, the presenter leaves it
//   at once and empties the capability ncurses would use to leave it again.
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
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/code_page_437.h"
#include "platform/console/console.h"
#include "platform/host/host_wait.h"
#include "platform/console/presenter.h"

namespace {

constexpr const char* CONTROLLING_TERMINAL = "/dev/tty";
constexpr int ESCAPE_DELAY_MS = 25;
constexpr int PC_COLOURS = 16;
constexpr int PC_BACKGROUNDS = 8;
constexpr int BRIGHT = 8;
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;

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
    ColourDepth depth = ColourDepth::MONOCHROME;
    std::array<std::array<short, PC_BACKGROUNDS>, PC_COLOURS> pair_of{};
    ScreenModel presented;
    bool repaint = true;
    bool unusable = false;  // ncurses could not take the terminal type
};

TerminalPresenter terminal;

// Makes the character type UTF-8: the environment's locale when it is, else C.UTF-8.
void choose_utf8_locale()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Leaves the alternate screen the first refresh entered, for good.
void stay_on_normal_screen()
{
    char* leave = tigetstr("rmcup");
    if (leave == nullptr || leave == reinterpret_cast<char*>(-1) || *leave == '\0')
        return;
    std::string sequence = leave;
    *leave = '\0';
    refresh();
    if (write(fileno(terminal.output), sequence.data(), sequence.size()) < 0)
        return;
    clearok(curscr, TRUE);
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

// True when a row differs from what the terminal shows.
bool row_changed(const ScreenModel& model, int row)
{
    auto same = [](const Cell& a, const Cell& b) {
        return a.character == b.character && a.attribute == b.attribute;
    };
    auto first = model.cells.begin() + (row - 1) * SCREEN_COLUMNS;
    auto shown = terminal.presented.cells.begin() + (row - 1) * SCREEN_COLUMNS;
    return !std::equal(first, first + SCREEN_COLUMNS, shown, same);
}

// Hands one row of the model to ncurses.
void draw_row(const ScreenModel& model, int row)
{
    std::array<cchar_t, SCREEN_COLUMNS> cells;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
        cells[column - 1] = terminal_cell(model.at(column, row));
    mvwadd_wchnstr(stdscr, row - 1, 0, cells.data(), SCREEN_COLUMNS);
}

// Shows what changed in the model since the last presentation.
void present()
{
    const ScreenModel& model = console_screen();
    ScreenModel& shown = terminal.presented;
    bool changed = false;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (terminal.repaint || row_changed(model, row)) {
            draw_row(model, row);
            changed = true;
        }
    }
    if (model.bells != shown.bells)
        beep();
    bool cursor_moved = model.cursor_column != shown.cursor_column ||
                        model.cursor_row != shown.cursor_row ||
                        model.cursor_hidden != shown.cursor_hidden;
    if (changed || cursor_moved || terminal.repaint) {
        curs_set(model.cursor_hidden ? 0 : 1);
        move(model.cursor_row - 1, model.cursor_column - 1);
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

// Takes the terminal over with ncurses: its modes, colours, Ctrl-C and keys.
// False when the terminal type is unusable; the run then stays undrawn.
bool take_over_terminal()
{
    choose_utf8_locale();
    terminal.screen = newterm(nullptr, terminal.output, terminal.input);
    if (terminal.screen == nullptr)
        return false;
    stay_on_normal_screen();
    set_key_modes();
    set_up_colours();
    catch_interrupt();
    terminal.repaint = true;
    terminal.input_id = host_wait_add_input(fileno(terminal.input), take_input);
    return true;
}

// The presenter's flusher. The terminal is taken over only at the first
// presentation, the first time the program waits: by then the caller's line
// is open, and a caller on this very terminal (stdio) has made the console
// headless before anything was drawn on his screen.
void present_on_terminal()
{
    if (terminal.screen == nullptr && (terminal.unusable || !take_over_terminal())) {
        terminal.unusable = true;
        return;
    }
    present();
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
        endwin();
        delscreen(terminal.screen);
        terminal.screen = nullptr;
        sigaction(SIGINT, &terminal.previous_interrupt, nullptr);
    }
    close_streams();
}

// Draws the whole model at the next presentation.
void terminal_presenter_repaint()
{
    terminal.repaint = true;
}
