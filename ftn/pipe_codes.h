// Pipe codes, the colour codes of InterBBS lines ("|" and two decimal
// digits), and the door's colour codes, both ways.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A door line with its codes as pipe codes (`9 becomes |09, `% becomes |15).
// Control characters become blanks: they have no place in a message.
std::string door_line_to_pipe_text(std::string_view coded_line);

// Pipe text as a door line: |01 to |15 become the door's codes; |00 (black,
// which the door has no code for), the backgrounds |16 to |23 and every
// other |NN are dropped. A tab becomes a blank; other control characters
// (ESC among them) and grave accents, which would start a door code, are
// removed; a "|" not followed by two digits stays as text.
std::string pipe_text_to_door_line(std::string_view pipe_text);

// The text with every pipe code ("|" and two digits) removed, for where
// readers show text as it is (the origin line).
std::string without_pipe_codes(std::string_view pipe_text);

// Pipe text cut into pieces of at most width characters, codes included:
// at the last blank that fits, which is dropped (a word longer than the
// width is cut where the width ends); no code is cut, and a piece after the
// first starts with the colour in force where the one before it ended.
std::vector<std::string> split_pipe_text(std::string_view pipe_text, std::size_t width);

// The same for a door line and its codes.
std::vector<std::string> split_door_line(std::string_view coded_line, std::size_t width);
