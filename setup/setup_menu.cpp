// The setup program's main menu and its two boxes.
//
// Deliberate choices:
// - Every screen is a table of coded lines; the plain lines hold no grave
//   accent, so the one coded writer shows them unchanged in the colour left
//   by the line before.
// - The menu is drawn again after every key, also after one that chooses
//   nothing, and keeps the colour the last line left (a code changes only the
//   foreground, so the window stays blue).
#include "setup/setup_menu.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "setup/node_config.h"
#include "setup/path_editor.h"
#include "setup/setup_paths.h"
#include "setup/setup_screen.h"

namespace {

constexpr std::array<std::string_view, 12> MENU_LINES = {
    "",
    "",
    "         `!Rux-Slab Install Program",
    "",
    "         `3What would you like to do?",
    "",
    "         `![`$I`!] Install Rux-Slab",
    "         `![`$C`!] Configure Nodes",
    "         `![`$A`!] About Rux-Slab",
    "         `![`$H`!] Help",
    "         `![`$Q`!] Quit",
    "",
};

constexpr std::array<std::string_view, 6> ABOUT_LINES = {
    "     Rux-Slab Grafitti Wall",
    "         Version 2.00",
    "",
    "   Using DORVEX Door Toolkit",
    "",
    "           Press a key",
};

constexpr std::array<std::string_view, 9> HELP_LINES = {
    "",
    "             Rux-Slab Setup Help",
    "",
    " The `$CONFIG `%option is for configuring your CTL",
    " files (Drop-Files, Comports, etc).",
    " The `$INSTALL `%option is for configuring your",
    " Pathnames and filenames. (Logfile, Stories, etc).",
    "",
    "                     Press a key",
};

struct MenuAction {
    char upper_key;
    char lower_key;
    void (*action)();
};

constexpr std::array<MenuAction, 4> MENU_ACTIONS = {{
    {'I', 'i', edit_paths},
    {'C', 'c', configure_node},
    {'A', 'a', show_about},
    {'H', 'h', show_setup_help},
}};

// True for the keys that end the menu.
bool is_quit(std::uint8_t key)
{
    return key == 'Q' || key == 'q';
}

// Runs the action a menu key chooses; other keys do nothing.
void dispatch(std::uint8_t key)
{
    for (const MenuAction& entry : MENU_ACTIONS) {
        if (key == entry.upper_key || key == entry.lower_key)
            entry.action();
    }
}

// Shows a box of lines and waits for a key before closing it.
void show_box(const SetupWindow& window, std::span<const std::string_view> lines)
{
    open_setup_window(window);
    setup_write_lines(lines);
    setup_wait_key();
    close_window();
}

}  // namespace

// The setup program from start to Quit.
void setup_main_menu()
{
    window_kit_init();
    load_setup_paths();
    std::uint8_t choice = ' ';
    console_set_back(COLOUR_BLACK);
    console_clear_window();
    open_setup_window(MAIN_MENU_WINDOW);
    while (!is_quit(choice)) {
        console_clear_window();
        setup_write_lines(MENU_LINES);
        choice = read_setup_key();
        dispatch(choice);
    }
    close_window();
}

// The About box.
void show_about()
{
    show_box(ABOUT_WINDOW, ABOUT_LINES);
}

// The Help box.
void show_setup_help()
{
    show_box(HELP_WINDOW, HELP_LINES);
}
