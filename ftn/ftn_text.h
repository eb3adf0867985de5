// Small text helpers the FTN pieces share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text with ASCII letters in upper case.
std::string upper_ascii(std::string_view text);

// Equal without regard to the case of ASCII letters.
bool equal_without_case(std::string_view left, std::string_view right);

// The text with control characters (below the blank, and DEL) removed.
std::string without_control_characters(std::string_view text);

// The text with its leading and trailing blanks removed.
std::string_view trimmed(std::string_view text);

// The value in lower-case hexadecimal, at least width digits.
std::string hex_text(unsigned value, int width);

// The whole LF-ended lines of a text, without their LF; a last line with no
// LF (cut short by a crash) is left out.
std::vector<std::string_view> whole_lines(std::string_view text);
