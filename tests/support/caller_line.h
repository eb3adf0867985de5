// The caller's side of a serial line: a pseudo-terminal whose slave the door
// opens as its COM port (the control file's DEVICE1) and whose master is the
// caller's terminal, an 80 x 25 libvterm. A test types keys, waits for text,
// reads the screen and its colours and the raw bytes received, and hangs up.
//
// Like PtyTerminal, output is taken in only when the test asks, so nothing
// runs behind the test's back.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/terminal_screen.h"

// How the caller's terminal shows what the door sends.
enum class CallerTerminal {
    ANSI_BBS,    // a PC terminal: code page 437 glyphs, a clear homes the cursor
    XTERM,       // code page 437 glyphs, a clear leaves the cursor where it is
    UTF8_XTERM,  // UTF-8, a clear leaves the cursor where it is
};

class CallerLine {
public:
    CallerLine();   // opens the pseudo-terminal and the caller's terminal
    ~CallerLine();  // hangs up if the test has not
    CallerLine(const CallerLine&) = delete;
    CallerLine& operator=(const CallerLine&) = delete;

    // The slave's path, for the door's control file.
    const std::string& device() const;

    // The kind of terminal, before the door has sent anything (ANSI_BBS
    // unless a test says otherwise).
    void set_terminal(CallerTerminal terminal);

    // Types bytes as they are ("\r" for Enter).
    void send(std::string_view bytes);
    // Presses a special key: the sequence an xterm sends for it.
    void send_key(TerminalKey key);

    // True once the text is on the caller's screen (rows joined by "\n").
    bool wait_for_text(std::string_view text,
                       std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);
    // True once the bytes have been received, anywhere in what came so far;
    // reads one block at a time, so it stops soon after them.
    bool wait_for_bytes(std::string_view bytes,
                        std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);

    // The 25 rows as UTF-8, trailing blanks cut.
    std::vector<std::string> screen_lines();
    std::string screen_text();
    // The character of a cell (1-based column and row), as UTF-8.
    std::string cell_text(int column, int row);
    CellColour cell_colour(int column, int row);

    // Every byte the door has sent so far.
    const std::string& received();

    // Drops the carrier: the master is closed, the door sees the hang-up.
    void hang_up();

private:
    bool take_output(int wait_ms);  // false when nothing came
    void take_all_output();

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::string received_;
    CallerTerminal terminal_ = CallerTerminal::ANSI_BBS;
    std::string held_back_;  // the start of a clear, until it is whole
    TerminalScreen screen_{&master_, false};
};
