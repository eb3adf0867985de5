// Control bytes in texts for files. Bytes from 128 up are code page 437
// glyphs (or parts of UTF-8 characters) and stay.
#include "platform/dos/plain_text.h"

#include <algorithm>

namespace {

constexpr unsigned char FIRST_SHOWN_BYTE = 0x20;
constexpr unsigned char DELETE = 0x7F;

}  // namespace

// A byte below the blank, or DEL.
bool is_control_byte(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte < FIRST_SHOWN_BYTE || byte == DELETE;
}

// Copies the text, leaving out every control byte.
std::string without_control_bytes(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char character) { return !is_control_byte(character); });
    return kept;
}
