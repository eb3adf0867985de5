// The colour codes: a grave accent and one of fifteen code characters select a
// foreground colour inside any shown text. Shared by the door and the setup
// program, with the one walk over a coded text that all their writers use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr char COLOUR_CODE_MARK = '`';

struct ColourCode {
    char code_character;
    std::uint8_t colour;               // PC text colour
    std::string_view file_sequence;    // written into ANSI files, without the ESC
};

inline constexpr std::array<ColourCode, 15> COLOUR_CODES = {{
    {'1', 1, "[0;34m"},
    {'2', 2, "[0;32m"},
    {'3', 3, "[0;36m"},
    {'4', 4, "[0;31m"},
    {'5', 5, "[0;35m"},
    {'6', 6, "[0;33m"},
    {'7', 7, "[0;37m"},
    {'8', 8, "[1;30m"},
    {'9', 9, "[1;34m"},
    {'0', 10, "[1;32m"},
    {'!', 11, "[1;36m"},
    {'@', 12, "[1;31m"},
    {'#', 13, "[1;35m"},
    {'$', 14, "[1;33m"},
    {'%', 15, "[1;37m"},
}};

// The code for a code character, or nullptr.
const ColourCode* find_colour_code(char code_character);

// Walks a coded text in order: every non-empty piece of plain text before a
// code goes to write_piece, every code to apply_code. A grave accent that no
// code character follows is dropped together with the character after it (as
// the plain copies drop it), and the walk goes on behind them. Answers the
// text after the last code, which the caller writes with its line end.
std::string_view walk_colour_codes(std::string_view text,
                                   const std::function<void(std::string_view)>& write_piece,
                                   const std::function<void(const ColourCode&)>& apply_code);

// The text without its codes: every grave accent goes with the character
// after it; one in the last position goes alone.
std::string strip_colour_codes(std::string_view text);

// The text as a line of an ANSI file, without its line end: every code
// becomes ESC and its complete fixed sequence.
std::string ansi_file_text(std::string_view text);
