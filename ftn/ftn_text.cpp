// Text helpers of the FTN pieces: FTN texts are single-byte, so only ASCII
// letters have a case here.
#include "ftn/ftn_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr unsigned char DELETE_CHARACTER = 0x7F;

char upper_letter(char character)
{
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

}  // namespace

// ASCII letters in upper case.
std::string upper_ascii(std::string_view text)
{
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), upper_letter);
    return upper;
}

// Same letters whatever their case.
bool equal_without_case(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, {}, upper_letter, upper_letter);
}

// Only the shown characters.
std::string without_control_characters(std::string_view text)
{
    std::string shown;
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= ' ' && byte != DELETE_CHARACTER) {
            shown += character;
        }
    }
    return shown;
}

// Without the blanks at either end.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Hexadecimal digits, zero-padded to the width.
std::string hex_text(unsigned value, int width)
{
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%0*x", width, value);
    return digits.data();
}

// The lines that have their LF.
std::vector<std::string_view> whole_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}
