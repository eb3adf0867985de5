// Text helpers of the FTN pieces: FTN texts are single-byte, so only ASCII
// letters have a case here.
#include "ftn/ftn_text.h"

#include <algorithm>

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
