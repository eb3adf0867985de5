// A program on a pseudo-terminal, with libvterm as the terminal it writes to.
//
// Deliberate choices:
// - The alternate screen is enabled as in a real xterm, so a program that
//   leaves its last screen there (and loses it on exit) is caught.
// - The child's environment is built before forking; the child only changes
//   directory and executes.
// - Output is read only when the test asks (polling in short steps), and
//   the terminal's answers to the program go straight back to the pty.
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "platform/dos/dos_errors.h"

extern char** environ;

namespace {

constexpr int POLL_STEP_MS = 20;
constexpr int EXEC_FAILED = 127;
constexpr int CHDIR_FAILED = 126;
constexpr int SIGNAL_STATUS_BASE = 128;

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

}  // namespace

// Forks the program onto a new pty and sets up the terminal it writes to.
PtyTerminal::PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_directory,
                         const std::vector<std::string>& environment, TerminalSize terminal_size)
    : screen_(&master_, true, terminal_size)
{
    std::vector<std::string> argument_texts = {program};
    argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment_texts = child_environment(environment);
    std::vector<char*> argv = exec_list(argument_texts);
    std::vector<char*> envp = exec_list(environment_texts);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(terminal_size.rows);
    size.ws_col = static_cast<unsigned short>(terminal_size.columns);
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0)
        throw std::runtime_error("forkpty failed");
    if (child_ == 0) {
        if (chdir(working_directory.c_str()) != 0)
            _exit(CHDIR_FAILED);
        execve(argv[0], argv.data(), envp.data());
        _exit(EXEC_FAILED);
    }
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
}

// Types bytes.
void PtyTerminal::send(std::string_view bytes)
{
    write_all(master_, bytes);
}

// Presses a special key.
void PtyTerminal::send_key(TerminalKey key)
{
    take_output(0);  // the program's latest key modes decide the sequence
    screen_.press(key);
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
    std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
    screen_.feed(bytes);
    output_.append(bytes);
    return true;
}

// Takes in everything the program has written so far.
void PtyTerminal::take_all_output()
{
    while (take_output(0)) {
    }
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
    take_all_output();
}

// Waits until the text is on the screen.
bool PtyTerminal::wait_for_text(std::string_view text, std::chrono::milliseconds timeout)
{
    return wait_for_shown(text, &TerminalScreen::text, timeout);
}

// Waits for a text that may wrap.
bool PtyTerminal::wait_for_wrapped_text(std::string_view text, std::chrono::milliseconds timeout)
{
    return wait_for_shown(text, &TerminalScreen::unwrapped_text, timeout);
}

// Takes output in until the screen, read so, shows the text.
bool PtyTerminal::wait_for_shown(std::string_view text, std::string (TerminalScreen::*read)(),
                                 std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        take_all_output();
        if ((screen_.*read)().find(text) != std::string::npos)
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
    take_all_output();
    return screen_.lines();
}

// The rows joined by "\n".
std::string PtyTerminal::screen_text()
{
    take_all_output();
    return screen_.text();
}

// The character in one cell; a blank for an empty cell.
std::string PtyTerminal::cell_text(int column, int row)
{
    return screen_.cell_text(column, row);
}

// A cell's colours as PC colour numbers.
CellColour PtyTerminal::cell_colour(int column, int row)
{
    take_output(0);
    return screen_.cell_colour(column, row);
}

// BEL sounds so far.
unsigned PtyTerminal::bells()
{
    take_output(0);
    return screen_.bells();
}

// Where the terminal's cursor is, after everything written so far.
TerminalPlace PtyTerminal::cursor()
{
    take_all_output();
    return screen_.cursor();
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
