// Code page 437 as Unicode: the glyphs the terminal is sent, and the bytes of
// characters typed there.
#include <gtest/gtest.h>

#include "platform/console/code_page_437.h"

namespace {

// Checks the two directions against each other: sample glyphs are compared with fixed characters,
// the whole table is scanned for control characters, and the upper half is turned into glyphs and
// back.
TEST(CodePage437, GlyphsOfControlAndLineBytes)
{
    const std::pair<std::uint8_t, char32_t> glyphs[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x1B, U'←'}, {0x7F, U'⌂'}, {0x41, U'A'},
        {0xB3, U'│'}, {0xC4, U'─'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xDB, U'█'}, {0xB0, U'░'}, {0x82, U'é'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'},
    };
    for (auto [byte, glyph] : glyphs)
        EXPECT_EQ(code_page_437_glyph(byte), glyph) << int(byte);
}

TEST(CodePage437, NoGlyphIsAControlCharacter)
{
    for (int byte = 0; byte < 256; ++byte) {
        char32_t glyph = code_page_437_glyph(static_cast<std::uint8_t>(byte));
        // Shuts out 00h to 1Fh, 7Fh and the second control block 80h to 9Fh; the no-break space of
        // byte FFh, A0h, just passes.
        EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && (glyph < 0x80 || glyph >= 0xA0)) << byte;
    }
}

TEST(CodePage437, TypedCharactersFindTheirByte)
{
    for (int byte = 0x80; byte < 256; ++byte)
        EXPECT_EQ(code_page_437_byte(code_page_437_glyph(static_cast<std::uint8_t>(byte))), byte)
            << "each glyph above 7Fh belongs to one byte";
    EXPECT_EQ(code_page_437_byte(U'a'), 'a');
    // Escape typed as a control character keeps its own value, although byte 1Bh is displayed as
    // an arrow.
    EXPECT_EQ(code_page_437_byte(U'\x1B'), 0x1B);
    EXPECT_EQ(code_page_437_byte(U'€'), std::nullopt);
}

}  // namespace
