// Code page 437, the PC's character set, as Unicode: the glyph each byte shows
// on the screen, and the byte of a character typed on a Unicode terminal.
#pragma once

#include <cstdint>
#include <optional>

// The glyph the PC draws for the byte (00h and FFh show as blanks).
char32_t code_page_437_glyph(std::uint8_t byte);

// The byte whose glyph is the character; none when code page 437 lacks it.
// Below 80h the byte is the character itself, control characters included.
std::optional<std::uint8_t> code_page_437_byte(char32_t character);
