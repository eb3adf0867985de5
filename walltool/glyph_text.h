// Screen cells as Unicode text for the web: the glyph code page 437 draws
// for each byte, in UTF-8, and the sixteen PC colours as web colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The glyph of the byte in UTF-8.
std::string_view glyph_utf8(std::uint8_t byte);

// Appends the glyph of the byte in UTF-8.
void append_glyph(std::string& text, std::uint8_t byte);

// Appends the number in decimal, without a temporary string.
void append_number(std::string& text, std::size_t number);

// The PC colours 0..15 as "#rrggbb", as the VGA palette shows them.
inline constexpr std::array<std::string_view, 16> PC_WEB_COLOURS = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
