// A program on a pseudo-terminal, with libvterm as the terminal it writes to.
//
// Deliberate choices:
// - The alternate screen is enabled as in a real xterm, so a program that
//   leaves its last screen there (and loses it on exit) is caught.
// - The child's environment is built before forking; the child only changes
//   directory and executes.
// - Output is read only when the test asks (polling in short steps), and
//   libvterm's answers to the program go straight back to the pty.
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

extern "C" {
#include <vterm.h>
}

extern char** environ;

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
constexpr int POLL_STEP_MS = 20;
constexpr int EXEC_FAILED = 127;
constexpr int CHDIR_FAILED = 126;
constexpr int SIGNAL_STATUS_BASE = 128;
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;
constexpr int BRIGHT = 8;
constexpr int ANSI_COLOURS = 16;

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

// Writes all of a text to a descriptor; a program that has gone drops it.
void write_all(int fd, const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// libvterm's answers to the program (device attributes, key sequences).
void send_terminal_output(const char* bytes, std::size_t length, void* user)
{
    write_all(*static_cast<int*>(user), bytes, length);
}

// The name part of "NAME=value".
std::string variable_name(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The test's environment with the terminal's defaults and the given entries.
std::vector<std::string> child_environment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> entries;
    for (char** variable = environ; *variable != nullptr; ++variable)
        entries.emplace_back(*variable);
    std::vector<std::string> settings = {"TERM=xterm-256color", "LANG=C.UTF-8"};
    settings.insert(settings.end(), overrides.begin(), overrides.end());
    for (const std::string& setting : settings) {
        std::erase_if(entries, [&](const std::string& entry) {
            return variable_name(entry) == variable_name(setting);
        });
        entries.push_back(setting);
    }
    return entries;
}

// Pointers for exec: the texts, then a null.
std::vector<char*> exec_list(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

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

// A terminal colour as a PC colour number, or the default given.
int pc_colour(const VTermColor& colour, bool bold, int default_colour)
{
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= ANSI_COLOURS)
        return default_colour;
    int index = colour.indexed.idx;
    int pc = PC_COLOUR_OF_ANSI[index % BRIGHT] + (index >= BRIGHT ? BRIGHT : 0);
    return bold && pc < BRIGHT ? pc + BRIGHT : pc;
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

}  // namespace

// Forks the program onto a new pty and sets up the terminal it writes to.
PtyTerminal::PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_directory,
                         const std::vector<std::string>& environment)
{
    std::vector<std::string> argument_texts = {program};
    argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment_texts = child_environment(environment);
    std::vector<char*> argv = exec_list(argument_texts);
    std::vector<char*> envp = exec_list(environment_texts);

    terminal_ = vterm_new(ROWS, COLUMNS);
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_set_callbacks(screen_, &SCREEN_CALLBACKS, &bells_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    winsize size{};
    size.ws_row = ROWS;
    size.ws_col = COLUMNS;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0)
        throw std::runtime_error("forkpty failed");
    if (child_ == 0) {
        if (chdir(working_directory.c_str()) != 0)
            _exit(CHDIR_FAILED);
        execve(argv[0], argv.data(), envp.data());
        _exit(EXEC_FAILED);
    }
    vterm_output_set_callback(terminal_, send_terminal_output, &master_);
}

// Ends the program if it still runs and frees the terminal.
PtyTerminal::~PtyTerminal()
{
    if (!exited_ && child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
    vterm_free(terminal_);
}

// Types bytes.
void PtyTerminal::send(std::string_view bytes)
{
    write_all(master_, bytes.data(), bytes.size());
}

// Presses a special key.
void PtyTerminal::send_key(TerminalKey key)
{
    take_output(0);  // the program's latest key modes decide the sequence
    for (const KeyOfTerminal& entry : TERMINAL_KEYS)
        if (entry.key == key)
            vterm_keyboard_key(terminal_, entry.vterm_key, VTERM_MOD_NONE);
}

// Feeds what the program has written into the terminal, waiting up to
// wait_ms for it; false when nothing came (or the output has ended).
bool PtyTerminal::take_output(int wait_ms)
{
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, wait_ms) <= 0)
        return false;
    std::array<char, 4096> buffer;
    ssize_t got = read(master_, buffer.data(), buffer.size());
    if (got <= 0)
        return false;
    vterm_input_write(terminal_, buffer.data(), static_cast<std::size_t>(got));
    output_.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

// Notes the program's end and its status, if it has ended.
void PtyTerminal::check_exited()
{
    if (exited_)
        return;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) != child_)
        return;
    exited_ = true;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : SIGNAL_STATUS_BASE + WTERMSIG(status);
    while (take_output(0)) {
    }
}

// Waits until the text is on the screen.
bool PtyTerminal::wait_for_text(std::string_view text, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (screen_text().find(text) != std::string::npos)
            return true;
        if (exited_ || std::chrono::steady_clock::now() >= deadline)
            return false;
        take_output(POLL_STEP_MS);
        check_exited();
    }
}

// The rows as UTF-8, trailing blanks cut.
std::vector<std::string> PtyTerminal::screen_lines()
{
    while (take_output(0)) {
    }
    std::vector<std::string> lines;
    for (int row = 1; row <= ROWS; ++row) {
        std::string line;
        for (int column = 1; column <= COLUMNS; ++column)
            line += cell_text(column, row);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

// The rows joined by "\n".
std::string PtyTerminal::screen_text()
{
    std::string text;
    for (const std::string& line : screen_lines())
        text += line + "\n";
    return text;
}

// The character in one cell; a blank for an empty cell.
std::string PtyTerminal::cell_text(int column, int row)
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        if (cell.chars[i] == static_cast<std::uint32_t>(-1))
            return {};  // the right half of a wide character
        append_utf8(text, cell.chars[i]);
    }
    return text.empty() ? " " : text;
}

// A cell's colours as PC colour numbers.
CellColour PtyTerminal::cell_colour(int column, int row)
{
    take_output(0);
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    int fore = pc_colour(cell.fg, cell.attrs.bold, LIGHT_GREY);
    int back = pc_colour(cell.bg, false, BLACK);
    if (cell.attrs.reverse)
        std::swap(fore, back);
    return {fore, back, cell.attrs.blink != 0};
}

// BEL sounds so far.
unsigned PtyTerminal::bells()
{
    take_output(0);
    return bells_;
}

// Waits for the program's end and answers its status.
int PtyTerminal::wait_for_exit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (check_exited(); !exited_; check_exited()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        take_output(POLL_STEP_MS);
    }
    return exit_status_;
}
