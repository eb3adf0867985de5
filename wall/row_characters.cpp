// The characters of the wall's text for the sysop.
//
// Deliberate choices:
// - Control bytes are blanks in code page 437, where a file a BBS sends on
//   would have them act; in UTF-8 they are the glyphs the PC screen draws,
//   which are no control characters there.
#include "wall/row_characters.h"

#include <string>

namespace {

constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
constexpr std::uint8_t DELETE = 0x7F;

// The byte as it may stand in a text file.
std::string printable(std::uint8_t byte)
{
    return std::string(1, byte < FIRST_PRINTABLE || byte == DELETE ? ' ' : static_cast<char>(byte));
}

// The byte's glyph.
std::string utf8_glyph(std::uint8_t byte)
{
    return std::string(glyph_utf8(byte));
}

}  // namespace

// One table for each form, made once.
const GlyphTable& row_glyphs(RowCharacters characters)
{
    static const GlyphTable PRINTABLE_BYTES = glyph_table(printable);
    static const GlyphTable UTF8_GLYPHS = glyph_table(utf8_glyph);
    return characters == RowCharacters::UTF8 ? UTF8_GLYPHS : PRINTABLE_BYTES;
}
