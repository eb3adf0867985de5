// The setup program's screen kit: its fixed windows, the writer of coloured
// lines and the key reads that all its screens share.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// PC text colours the setup program uses.
inline constexpr int COLOUR_BLACK = 0;
inline constexpr int COLOUR_BLUE = 1;
inline constexpr int COLOUR_GREEN = 2;
inline constexpr int COLOUR_RED = 4;
inline constexpr int COLOUR_WHITE = 15;

// A window's place and size (frame included) and its colours.
struct SetupWindow {
    int top;
    int left;
    int height;
    int width;
    int fore;
    int back;
};

inline constexpr SetupWindow MAIN_MENU_WINDOW{5, 20, 15, 44, COLOUR_WHITE, COLOUR_BLUE};
inline constexpr SetupWindow ABOUT_WINDOW{5, 8, 10, 35, COLOUR_WHITE, COLOUR_RED};
inline constexpr SetupWindow HELP_WINDOW{5, 12, 10, 55, COLOUR_WHITE, COLOUR_GREEN};
inline constexpr SetupWindow PATH_EDITOR_WINDOW{5, 12, 18, 56, COLOUR_WHITE, COLOUR_BLUE};
inline constexpr SetupWindow NODE_QUESTION_WINDOW{5, 42, 10, 25, COLOUR_WHITE, COLOUR_BLUE};
inline constexpr SetupWindow NODE_SETTINGS_WINDOW{5, 12, 20, 62, COLOUR_WHITE, COLOUR_BLUE};

// The key every wait ignores.
inline constexpr std::uint8_t IGNORED_KEY = '&';
// The first byte of an extended key; its scan code follows.
inline constexpr std::uint8_t EXTENDED_KEY = 0;

// Opens one of the windows above: single-line frame in the text colours, no
// shadow, growing.
void open_setup_window(const SetupWindow& window);

// Writes a colour-coded text in the current window and ends the line.
void setup_write_coded(std::string_view text);
// Writes each text with setup_write_coded; an empty text is a bare line end.
void setup_write_lines(std::span<const std::string_view> lines);

// One key without echo; an extended key is read whole and answered as
// EXTENDED_KEY.
std::uint8_t read_setup_key();
// Waits for any key but "&".
void setup_wait_key();
