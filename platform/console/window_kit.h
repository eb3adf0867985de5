// The window kit of the setup program: a stack of framed windows on the
// console, each saving the cells it covers and restoring them when closed.
#pragma once

#include <cstdint>

// The whole screen becomes the bottom entry of the stack.
void window_kit_init();

// Saves the area the window covers (with a margin of two columns on each side
// and one row below), draws the frame (style 1: single line), grows it from the
// centre when grow is set, and makes the inside the current window with the
// text attribute as colour, cleared, cursor at its top left.
void open_window(int top, int left, int height, int width, std::uint8_t text_attribute,
                 std::uint8_t frame_attribute, int frame_style, std::uint8_t shadow_attribute,
                 int shadow_kind, bool grow);

// Restores what the newest window covered and makes the window below it current
// again, with its colour and cursor.
void close_window();

// Attribute byte for a foreground and a background colour.
std::uint8_t text_attribute(int fore, int back);
