// Small text rules shared by the configuration and drop-file readers.
#pragma once

#include <string_view>

// The text without the blanks (spaces) at its start and end.
std::string_view trim_blanks(std::string_view text);

// The text without the blanks (spaces) at its end.
std::string_view trim_trailing_blanks(std::string_view text);

// True when every character of the text is a decimal digit (also when empty).
bool only_decimal_digits(std::string_view text);

// At most the first length characters of the text.
std::string_view cut_text(std::string_view text, std::size_t length);
