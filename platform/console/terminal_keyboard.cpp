// Keys from the controlling terminal, as the PC keyboard gives them:
// characters as their code page 437 bytes, the special keys as 0 followed by
// their PC scan code.
//
// Deliberate choices:
// - DEL (7Fh), which most terminals send for the Backspace key, arrives as
//   Backspace (08h), the byte the PC's Backspace key gives.
// - A character code page 437 has no glyph for is dropped, never guessed.
#include <curses.h>

#include <array>

#include "platform/console/code_page_437.h"
#include "platform/console/console.h"
#include "platform/console/presenter.h"

namespace {

constexpr std::uint8_t BACKSPACE_KEY = 0x08;
constexpr std::uint8_t ENTER_KEY = 0x0D;
constexpr wint_t DELETE_CHARACTER = 0x7F;

struct SpecialKey {
    int curses_key;
    std::uint8_t scan_code;
};

constexpr std::array<SpecialKey, 27> SPECIAL_KEYS = {{
    {KEY_F(1), 59},  {KEY_F(2), 60},   {KEY_F(3), 61},   {KEY_F(4), 62},  {KEY_F(5), 63},
    {KEY_F(6), 64},  {KEY_F(7), 65},   {KEY_F(8), 66},   {KEY_F(9), 67},  {KEY_F(10), 68},
    {KEY_F(11), 133}, {KEY_F(12), 134}, {KEY_HOME, 71},  {KEY_UP, 72},    {KEY_PPAGE, 73},
    {KEY_LEFT, 75},  {KEY_RIGHT, 77},  {KEY_END, 79},    {KEY_DOWN, 80},  {KEY_NPAGE, 81},
    {KEY_IC, 82},    {KEY_DC, 83},     {KEY_BTAB, 15},   {KEY_A1, 71},    {KEY_C1, 79},
    {KEY_A3, 73},    {KEY_C3, 81},
}};

// Puts a curses function key into the keyboard buffer as the PC gives it.
void push_special_key(wint_t key)
{
    if (key == KEY_RESIZE) {
        terminal_presenter_repaint();
    } else if (key == KEY_BACKSPACE) {
        console_push_key(BACKSPACE_KEY);
    } else if (key == KEY_ENTER) {
        console_push_key(ENTER_KEY);
    } else {
        for (const SpecialKey& special : SPECIAL_KEYS)
            if (special.curses_key == static_cast<int>(key))
                console_push_extended_key(special.scan_code);
    }
}

// Puts a typed character into the keyboard buffer as its code page 437 byte.
void push_character(wint_t character)
{
    if (character == DELETE_CHARACTER) {
        console_push_key(BACKSPACE_KEY);
        return;
    }
    if (auto byte = code_page_437_byte(static_cast<char32_t>(character)))
        console_push_key(*byte);
}

}  // namespace

// Takes every key the terminal has typed so far.
void terminal_keyboard_read()
{
    wint_t key = 0;
    for (int kind = wget_wch(stdscr, &key); kind != ERR; kind = wget_wch(stdscr, &key)) {
        if (kind == KEY_CODE_YES)
            push_special_key(key);
        else
            push_character(key);
    }
}
