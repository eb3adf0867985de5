// The characters of the wall's text for the sysop.
//
// Deliberate choices:
// - Control bytes are blanks in code page 437, where a file a BBS sends on
//   would have them act; in UTF-8 they are the glyphs the PC screen draws,
//   which are no control characters there.
// - The default looks at the locale as the C library reads it (LC_ALL,
//   LC_CTYPE, LANG), and only for standard output on a terminal: a file or
//   a pipe gets the wall's own bytes unless --utf8 asks otherwise.
#include "wall/row_characters.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <string>

namespace {

constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
constexpr std::uint8_t DELETE = 0x7F;
constexpr int STANDARD_OUTPUT = 1;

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

// Whether the locale of the environment has UTF-8 characters.
bool locale_is_utf8()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return false;
    const std::string code_set = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return code_set == "UTF-8";
}

}  // namespace

// One table for each form, made once.
const GlyphTable& row_glyphs(RowCharacters characters)
{
    static const GlyphTable PRINTABLE_BYTES = glyph_table(printable);
    static const GlyphTable UTF8_GLYPHS = glyph_table(utf8_glyph);
    return characters == RowCharacters::UTF8 ? UTF8_GLYPHS : PRINTABLE_BYTES;
}

// The flag, or the terminal and the locale.
RowCharacters chosen_row_characters(const ToolArguments& parsed)
{
    const bool utf8 = tool_flag(parsed, "--utf8") ||
                      (!tool_option(parsed, "--output") && isatty(STANDARD_OUTPUT) == 1 &&
                       locale_is_utf8());
    return utf8 ? RowCharacters::UTF8 : RowCharacters::CODE_PAGE_437;
}
