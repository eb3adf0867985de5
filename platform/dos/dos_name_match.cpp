// Name comparison without case and with DOS wildcards.
//
// Deliberate choice: host names are long, so "*" and "?" work as in a shell
// glob over the whole name rather than over eight and three characters; the
// one DOS rule kept is that a pattern ending in ".*" also matches a name with
// no extension, so "*.*" finds every entry as DOS callers expect.
#include "platform/dos/dos_name_match.h"

namespace {

constexpr std::string_view ANY_EXTENSION = ".*";

// An ASCII letter in lower case; every other byte as it is.
char ascii_lower(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

// Glob match, going back to the last "*" when the rest does not match.
bool glob_matches(std::string_view pattern, std::string_view name)
{
    std::size_t at_pattern = 0;
    std::size_t at_name = 0;
    std::size_t last_star = std::string_view::npos;
    std::size_t star_name = 0;  // where the name stood when last_star began
    while (at_name < name.size()) {
        if (at_pattern < pattern.size() && pattern[at_pattern] == '*') {
            last_star = at_pattern++;
            star_name = at_name;
        } else if (at_pattern < pattern.size() &&
                   (pattern[at_pattern] == '?' ||
                    ascii_lower(pattern[at_pattern]) == ascii_lower(name[at_name]))) {
            ++at_pattern;
            ++at_name;
        } else if (last_star != std::string_view::npos) {
            at_pattern = last_star + 1;
            at_name = ++star_name;
        } else {
            return false;
        }
    }
    while (at_pattern < pattern.size() && pattern[at_pattern] == '*')
        ++at_pattern;
    return at_pattern == pattern.size();
}

}  // namespace

// Equal without regard to the case of ASCII letters.
bool same_without_case(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (ascii_lower(left[i]) != ascii_lower(right[i]))
            return false;
    return true;
}

// Matches a name against a DOS pattern.
bool matches_wildcards(std::string_view pattern, std::string_view name)
{
    if (glob_matches(pattern, name))
        return true;
    return pattern.ends_with(ANY_EXTENSION) && name.find('.') == std::string_view::npos &&
           glob_matches(pattern.substr(0, pattern.size() - ANY_EXTENSION.size()), name);
}
