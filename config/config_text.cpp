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

// The first length characters at most.
std::string_view cut_text(std::string_view text, std::size_t length)
{
    return text.substr(0, std::min(length, text.size()));
}
