// An 80 x 25 terminal screen (libvterm) fed with what a program sends, read
// back as a user sees it: rows of text, the character and colours of a cell,
// the bells. Shared by the sysop's terminal (PtyTerminal) and the caller's
// (CallerLine).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

// Keys a terminal sends as escape sequences.
enum class TerminalKey {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    UP, DOWN, LEFT, RIGHT, HOME, END, PAGE_UP, PAGE_DOWN, INSERT, DELETE,
};

// A terminal's size in rows and columns.
struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

// A place on a terminal, 1-based.
struct TerminalPlace {
    int column = 0;
    int row = 0;
    bool operator==(const TerminalPlace&) const = default;
};

// A cell's colours as PC colour numbers: foreground 0..15, background 0..7
// (a terminal default counts as light grey on black).
struct CellColour {
    int fore = 7;
    int back = 0;
    bool blink = false;
    bool operator==(const CellColour&) const = default;
};

constexpr std::chrono::milliseconds PTY_DEFAULT_TIMEOUT{10000};
constexpr int TERMINAL_ROWS = 25;
constexpr int TERMINAL_COLUMNS = 80;

// Appends a code point as UTF-8.
void append_utf8(std::string& text, std::uint32_t code_point);

class TerminalScreen {
public:
    // The terminal's answers (device attributes, key sequences) go to the
    // descriptor *answers whenever it is not negative.
    TerminalScreen(const int* answers, bool alternate_screen, TerminalSize size = {});
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void feed(std::string_view utf8_bytes);
    // Sends the sequence of a special key, as the program's modes ask for it.
    void press(TerminalKey key);

    std::vector<std::string> lines();  // every row, trailing blanks cut
    std::string text();                // the rows joined by "\n"
    // Every cell, row after row, blanks and all: a line longer than a row
    // reads as one text across the wrap.
    std::string unwrapped_text();
    std::string cell_text(int column, int row);  // a blank for an empty cell
    CellColour cell_colour(int column, int row);
    unsigned bells() const { return bells_; }
    TerminalPlace cursor();

private:
    VTerm* terminal_ = nullptr;
    VTermScreen* screen_ = nullptr;
    unsigned bells_ = 0;
    TerminalSize size_;
};
