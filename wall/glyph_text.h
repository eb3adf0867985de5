// Screen cells as text for the writers: the glyph code page 437 draws for
// each byte, in UTF-8, tables of each byte's text in a writer's form, and the
// sixteen PC colours as web colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"

// The glyph of the byte in UTF-8.
std::string_view glyph_utf8(std::uint8_t byte);

// The text one byte of a cell is written as (its glyph escaped for a format,
// or a printable byte): at most eight bytes.
struct GlyphText {
    char bytes[8] = {};
    std::uint8_t size = 0;
};
using GlyphTable = std::array<GlyphText, 256>;

// The table of the text of each byte, as the function gives it.
GlyphTable glyph_table(std::string (*text_of)(std::uint8_t byte));

// Appends the text of each cell's byte from the table.
void append_glyphs(std::string& text, std::span<const Cell> cells, const GlyphTable& table);

// Appends the number in decimal, without a temporary string.
void append_number(std::string& text, std::size_t number);

// The PC colours 0..15 as "#rrggbb", as the VGA palette shows them.
inline constexpr std::array<std::string_view, 16> PC_WEB_COLOURS = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
