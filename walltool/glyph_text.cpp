// Code page 437 glyphs in UTF-8.
#include "walltool/glyph_text.h"

#include "platform/console/code_page_437.h"

namespace {

constexpr char32_t LAST_ONE_BYTE = 0x7F;
constexpr char32_t LAST_TWO_BYTES = 0x7FF;
constexpr char32_t CONTINUATION_BITS = 0x3F;
constexpr unsigned char CONTINUATION_MARK = 0x80;
constexpr unsigned char TWO_BYTE_LEAD = 0xC0;
constexpr unsigned char THREE_BYTE_LEAD = 0xE0;

// A UTF-8 byte.
char utf8_byte(char32_t bits)
{
    // Keeps only the low eight bits; the callers' shifts and masks leave no more than that.
    return static_cast<char>(static_cast<unsigned char>(bits));
}

}  // namespace

// Appends the byte's glyph (every glyph of code page 437 fits in 3 bytes).
void append_glyph(std::string& text, std::uint8_t byte)
{
    const char32_t glyph = code_page_437_glyph(byte);
    if (glyph <= LAST_ONE_BYTE) {
        text += utf8_byte(glyph);
    } else if (glyph <= LAST_TWO_BYTES) {
        // The lead carries the bits above the low six: U+00E9 gives 0xC0 | 3, then 0x80 | 0x29,
        // the bytes C3 A9.
        text += utf8_byte(TWO_BYTE_LEAD | (glyph >> 6));
        text += utf8_byte(CONTINUATION_MARK | (glyph & CONTINUATION_BITS));
    } else {
        // Four bits, then six and six: U+2588 becomes E2 96 88.
        text += utf8_byte(THREE_BYTE_LEAD | (glyph >> 12));
        // The shifted value still holds the lead byte's bits above these six, so the mask drops
        // them.
        text += utf8_byte(CONTINUATION_MARK | ((glyph >> 6) & CONTINUATION_BITS));
        text += utf8_byte(CONTINUATION_MARK | (glyph & CONTINUATION_BITS));
    }
}
