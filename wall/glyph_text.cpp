// Code page 437 glyphs in UTF-8, and the tables the writers write cells with.
//
// Deliberate choice: a row's glyphs are written through a table of each
// byte's text, into room made once for the whole run of cells, as every
// writer writes every cell of every row.
#include "wall/glyph_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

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
    return static_cast<char>(static_cast<unsigned char>(bits));
}

// One glyph's UTF-8 bytes (every glyph of code page 437 fits in 3 bytes).
struct Utf8Glyph {
    std::array<char, 3> bytes;
    std::size_t size;
};

// The UTF-8 of one glyph.
Utf8Glyph encoded_glyph(std::uint8_t byte)
{
    const char32_t glyph = code_page_437_glyph(byte);
    if (glyph <= LAST_ONE_BYTE)
        return {{utf8_byte(glyph)}, 1};
    if (glyph <= LAST_TWO_BYTES)
        return {{utf8_byte(TWO_BYTE_LEAD | (glyph >> 6)),
                 utf8_byte(CONTINUATION_MARK | (glyph & CONTINUATION_BITS))},
                2};
    return {{utf8_byte(THREE_BYTE_LEAD | (glyph >> 12)),
             utf8_byte(CONTINUATION_MARK | ((glyph >> 6) & CONTINUATION_BITS)),
             utf8_byte(CONTINUATION_MARK | (glyph & CONTINUATION_BITS))},
            3};
}

}  // namespace

// The byte's glyph in UTF-8, from a table encoded once: the writers ask for
// it once a cell.
std::string_view glyph_utf8(std::uint8_t byte)
{
    static const std::array<Utf8Glyph, 256> GLYPHS_UTF8 = [] {
        std::array<Utf8Glyph, 256> table{};
        for (std::size_t index = 0; index < table.size(); ++index)
            table[index] = encoded_glyph(static_cast<std::uint8_t>(index));
        return table;
    }();
    const Utf8Glyph& glyph = GLYPHS_UTF8[byte];
    return {glyph.bytes.data(), glyph.size};
}

// Each byte's text, cut to what an entry holds (no writer's is longer: the
// longest is "&amp;").
GlyphTable glyph_table(std::string (*text_of)(std::uint8_t byte))
{
    GlyphTable table;
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const std::string text = text_of(static_cast<std::uint8_t>(byte));
        GlyphText& entry = table[byte];
        entry.size = static_cast<std::uint8_t>(std::min(text.size(), sizeof entry.bytes));
        std::memcpy(entry.bytes, text.data(), entry.size);
    }
    return table;
}

// Appends the cells' texts: room for the longest text of each cell is made
// first, each entry is copied whole and the text moves on by its size.
void append_glyphs(std::string& text, std::span<const Cell> cells, const GlyphTable& table)
{
    std::size_t length = text.size();
    text.resize(length + cells.size() * sizeof(GlyphText::bytes));
    for (const Cell& cell : cells) {
        const GlyphText& entry = table[cell.character];
        std::memcpy(&text[length], entry.bytes, sizeof entry.bytes);
        length += entry.size;
    }
    text.resize(length);
}

// Appends the number in decimal.
void append_number(std::string& text, std::size_t number)
{
    std::array<char, 20> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    text.append(digits.data(), end);
}
