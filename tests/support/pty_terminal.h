// A real program on a pseudo-terminal of its own (80 x 25, its controlling
// terminal), seen through libvterm as a user would see it: send keys, wait for
// a text on the screen, read the screen and its colours, get the exit status.
//
// Everything the program writes is taken in whenever the test asks for the
// screen or waits, so no thread runs behind the test's back.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "tests/support/terminal_screen.h"

class PtyTerminal {
public:
    // Starts program (with arguments, in working_directory) on a terminal of
    // the size. The environment is the test's own with TERM=xterm-256color
    // and LANG=C.UTF-8, then the given "NAME=value" entries on top.
    PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& working_directory,
                const std::vector<std::string>& environment = {}, TerminalSize size = {});
    ~PtyTerminal();  // kills the program if it still runs
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Types bytes as they are (text, Enter as "\r", Ctrl-C as "\x03").
    void send(std::string_view bytes);
    // Presses a special key: the sequence the terminal's current modes ask for.
    void send_key(TerminalKey key);

    // True once the text is on the screen (lines joined by "\n"); false when
    // the timeout passes or the program ends without showing it.
    bool wait_for_text(std::string_view text,
                       std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);
    // The same for a text that may be longer than a row: the screen is read
    // cell after cell across the rows (TerminalScreen::unwrapped_text).
    bool wait_for_wrapped_text(std::string_view text,
                               std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);

    // The rows as UTF-8 text, trailing blanks cut.
    std::vector<std::string> screen_lines();
    std::string screen_text();  // the rows joined by "\n"
    // The character shown in a cell (1-based column and row), as UTF-8.
    std::string cell_text(int column, int row);
    CellColour cell_colour(int column, int row);
    unsigned bells();  // BEL sounds the terminal got
    TerminalPlace cursor();
    // Every byte the program has written so far, as it came.
    const std::string& output() const { return output_; }

    // Waits for the program to end: its exit code, 128 + the signal that
    // killed it, or -1 when it still runs after the timeout.
    int wait_for_exit(std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);

private:
    // Waits until the screen as read shows the text.
    bool wait_for_shown(std::string_view text, std::string (TerminalScreen::*read)(),
                        std::chrono::milliseconds timeout);
    bool take_output(int wait_ms);  // false when nothing came
    void take_all_output();
    void check_exited();

    int master_ = -1;
    pid_t child_ = -1;
    int exit_status_ = -1;
    bool exited_ = false;
    TerminalScreen screen_;
    std::string output_;
};
