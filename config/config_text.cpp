// Text rules of the readers: blanks are spaces only, as in the control file,
// so a tab stays part of its word.
#include "config/config_text.h"

#include <algorithm>

// The text less its outer spaces.
std::string_view trim_blanks(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The text less its trailing spaces.
std::string_view trim_trailing_blanks(std::string_view text)
{
    std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Whether the text is decimal digits only.
bool only_decimal_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first length characters at most.
std::string_view cut_text(std::string_view text, std::size_t length)
{
    return text.substr(0, std::min(length, text.size()));
}
