// Number conversion for configuration words and drop-file lines.
//
// Deliberate: blanks around a number are no part of it (packages pad number
// lines, "60 "); anything else that is not a complete number reads as 0,
// never as an error, because drop files written by careless packages must
// not stop the door; hexadecimal magnitudes obey the same signed 32-bit limit
// as decimal ones.
#include "config/number_conversion.h"

#include <optional>

namespace {

constexpr std::int64_t LARGEST_MAGNITUDE = 2147483648;  // of -2147483648

// The value of one digit in the given base, or nothing.
std::optional<int> digit_value(char character, int base)
{
    int value = -1;
    if (character >= '0' && character <= '9') {
        value = character - '0';
    } else if (character >= 'A' && character <= 'F') {
        value = character - 'A' + 10;
    } else if (character >= 'a' && character <= 'f') {
        value = character - 'a' + 10;
    }
    if (value < 0 || value >= base) {
        return std::nullopt;
    }
    return value;
}

// The magnitude of a run of digits, or nothing when it is empty, holds a
// non-digit or exceeds the largest magnitude.
std::optional<std::int64_t> digits_value(std::string_view digits, int base)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (char character : digits) {
        std::optional<int> value = digit_value(character, base);
        if (!value) {
            return std::nullopt;
        }
        magnitude = magnitude * base + *value;
        if (magnitude > LARGEST_MAGNITUDE) {
            return std::nullopt;
        }
    }
    return magnitude;
}

}  // namespace

// Sign, then "$" and hexadecimal digits or decimal digits, between blanks.
std::int32_t text_to_number(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    std::optional<std::int64_t> magnitude = digits_value(text, base);
    if (!magnitude) {
        return 0;
    }
    std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value > INT32_MAX) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}
