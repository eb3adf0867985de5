// The caller's end of a serial line, as a pseudo-terminal seen through
// libvterm.
//
// Deliberate choices:
// - The caller's terminal is a PC terminal: bytes of 80h and above are shown
//   as their code page 437 glyphs (libvterm itself runs in UTF-8), so the
//   door's box lines and the chat marker look as a caller would see them.
// - The slave is put in raw mode and kept open by the test until hang-up, so
//   nothing the test types is echoed or held back before the door has opened
//   the line, and the line never looks hung up before the test means it to.
// - Both ends are closed on exec, so a program the test starts afterwards
//   (the door itself) never holds the master open and hang-up is real.
// - Like the ANSI driver of a PC, the terminal homes the cursor when it
//   clears the screen (ESC[2J), which an xterm-like libvterm does not; a
//   sequence split between two reads is held back until it is whole. A test
//   may make it an xterm-type terminal instead, or a UTF-8 one.
// - libvterm's answers (device attributes and the like) go back to the door
//   as a real terminal's would (a cursor-position report among them); it
//   does not answer the RIP query.
#include "tests/support/caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "platform/console/code_page_437.h"
#include "platform/dos/dos_errors.h"

namespace {

constexpr int POLL_STEP_MS = 20;
constexpr unsigned char FIRST_HIGH_BYTE = 0x80;
constexpr std::string_view CLEAR_SCREEN = "\x1b[2J";
constexpr std::string_view CURSOR_HOME = "\x1b[H";

// The door's bytes as the terminal shows them, in UTF-8 for libvterm: a PC
// terminal's glyphs unless the terminal is UTF-8 itself, the cursor homed
// after every clear on an ANSI-BBS terminal.
std::string as_terminal_input(std::string_view bytes, CallerTerminal terminal)
{
    if (terminal == CallerTerminal::UTF8_XTERM)
        return std::string(bytes);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < FIRST_HIGH_BYTE)
            text.push_back(static_cast<char>(byte));
        else
            append_utf8(text, code_page_437_glyph(byte));
        if (terminal == CallerTerminal::ANSI_BBS && bytes.substr(0, i + 1).ends_with(CLEAR_SCREEN))
            text += CURSOR_HOME;
    }
    return text;
}

// The length of the end of bytes that may begin a clear not yet whole.
std::size_t unfinished_clear_length(std::string_view bytes)
{
    for (std::size_t length = CLEAR_SCREEN.size() - 1; length > 0; --length)
        if (bytes.ends_with(CLEAR_SCREEN.substr(0, length)))
            return length;
    return 0;
}

}  // namespace

// Opens the line in raw mode and the caller's terminal.
CallerLine::CallerLine()
{
    std::array<char, 128> slave_name{};
    winsize size{};
    size.ws_row = TERMINAL_ROWS;
    size.ws_col = TERMINAL_COLUMNS;
    if (openpty(&master_, &slave_, slave_name.data(), nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    device_ = slave_name.data();
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    termios mode{};
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave_, TCSANOW, &mode);
}

// Hangs up.
CallerLine::~CallerLine()
{
    hang_up();
}

// The slave's path.
const std::string& CallerLine::device() const
{
    return device_;
}

// The kind of terminal.
void CallerLine::set_terminal(CallerTerminal terminal)
{
    terminal_ = terminal;
}

// Types bytes.
void CallerLine::send(std::string_view bytes)
{
    if (master_ >= 0)
        write_all(master_, bytes);
}

// A special key's sequence, sent by libvterm to the door.
void CallerLine::send_key(TerminalKey key)
{
    screen_.press(key);
}

// Feeds what the door has sent into the terminal, waiting up to wait_ms.
bool CallerLine::take_output(int wait_ms)
{
    if (master_ < 0)
        return false;
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, wait_ms) <= 0 || (watched.revents & POLLIN) == 0)
        return false;
    std::array<char, 4096> buffer;
    ssize_t got = read(master_, buffer.data(), buffer.size());
    if (got <= 0)
        return false;
    auto length = static_cast<std::size_t>(got);
    received_.append(buffer.data(), length);
    held_back_.append(buffer.data(), length);
    std::size_t whole = held_back_.size() - unfinished_clear_length(held_back_);
    std::string text = as_terminal_input(std::string_view(held_back_).substr(0, whole), terminal_);
    held_back_.erase(0, whole);
    screen_.feed(text);
    return true;
}

// Takes in everything the door has sent so far.
void CallerLine::take_all_output()
{
    while (take_output(0)) {
    }
}

// Waits until the text is on the screen.
bool CallerLine::wait_for_text(std::string_view text, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (screen_text().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        take_output(POLL_STEP_MS);
    }
    return true;
}

// Waits until the bytes have come, reading no further than needed.
bool CallerLine::wait_for_bytes(std::string_view bytes, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received_.find(bytes) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        take_output(POLL_STEP_MS);
    }
    return true;
}

// The rows as UTF-8, trailing blanks cut.
std::vector<std::string> CallerLine::screen_lines()
{
    take_all_output();
    return screen_.lines();
}

// The rows joined by "\n".
std::string CallerLine::screen_text()
{
    take_all_output();
    return screen_.text();
}

// The character in one cell; a blank for an empty cell.
std::string CallerLine::cell_text(int column, int row)
{
    return screen_.cell_text(column, row);
}

// A cell's colours as PC colour numbers.
CellColour CallerLine::cell_colour(int column, int row)
{
    take_all_output();
    return screen_.cell_colour(column, row);
}

// Everything received so far.
const std::string& CallerLine::received()
{
    take_all_output();
    return received_;
}

// Closes both ends the test holds at once; the door's side reads the
// hang-up, and whatever it was still sending is lost.
void CallerLine::hang_up()
{
    if (master_ >= 0)
        close(master_);
    if (slave_ >= 0)
        close(slave_);
    master_ = -1;
    slave_ = -1;
}
