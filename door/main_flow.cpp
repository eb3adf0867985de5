// The door's main flow and its menu.
//
// Deliberate choices:
// - The title box and the menu are fixed coded lines kept as data, written in
//   order; a key that is no choice simply draws the whole screen again.
// - The ANSI file of a pair is shown only to callers in ANSI mode; RIP and
//   music callers get the plain copy, which their terminals show safely.
// - The caller's name goes into the log (and the InterBBS packets) without
//   the control bytes a drop file may carry, as his typed text cannot carry
//   them either: whoever reads the log in a terminal keeps his screen.
// - A run-time error during the caller's visit (a wall that cannot be
//   written, most often) is told to the caller in one line before the port
//   closes, in the words the door uses for a missing file; the run then ends
//   as the exit report says. The line names no file: the host's paths are
//   the sysop's business. It is written byte by byte, without the carrier
//   test of a whole line, so that a caller already gone never turns the end
//   into a carrier loss.
#include "door/main_flow.h"

#include <array>
#include <string_view>

#include "comm/comm.h"
#include "door/colour_codes.h"
#include "door/wall.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "doorcore/show_file.h"
#include "exitlog/exit_report.h"
#include "platform/dos/plain_text.h"
#include "platform/process/process.h"

std::string caller_full_name;

namespace {

constexpr std::size_t FULL_NAME_LIMIT = 60;
constexpr std::string_view RUNTIME_ERROR_NOTICE =
    "\r\nA file error ends this visit - please inform sysop\r\n";

constexpr std::string_view TITLE_BORDER =
    "                `@ **************************************************";

constexpr std::array<std::string_view, 5> TITLE_BOX = {
    TITLE_BORDER,
    "                `@ *             `!Rux-Slab Grafitti Wall             `@*",
    "                `@ *                  `3Version 2.00                 `@ *",
    "                `@ *                                                *",
    TITLE_BORDER,
};

constexpr std::string_view MENU_HEADING = "                    `!What would you like to do?";

// An empty line of the screens: a line holding one blank.
void empty_line()
{
    write_line(" ");
}

// The file of a pair that suits the caller's terminal.
const std::string& file_for_terminal(const std::string& ansi_file, const std::string& ascii_file)
{
    return door.graphics_mode == GRAPHICS_ANSI ? ansi_file : ascii_file;
}

// Read Grafitti and Read Old Grafitti: a wall file, then the key prompt.
void show_wall_screen(const std::string& ansi_file, const std::string& ascii_file)
{
    set_colour(15, 0);
    clear_screen();
    show_file(file_for_terminal(ansi_file, ascii_file));
    empty_line();
    write_coded_line("        `%Press any Key to Continue");
    wait_any_key();
}

// Read Last Line: the lines of the latest add-line dialogue.
void show_last_line_screen()
{
    set_colour(15, 0);
    clear_screen();
    empty_line();
    show_file(file_for_terminal(wall_paths.ansi_last_line, wall_paths.ascii_last_line));
    empty_line();
    write_coded_line("        `$Press Any Key to Continue");
    wait_any_key();
}

// Instructions: the help file in the door directory.
void show_instructions_screen()
{
    set_colour(14, 0);
    clear_screen();
    empty_line();
    show_file(wall_paths.door_directory + "RUXSLAB.HLP");
    empty_line();
    write_coded_line("                 `%Press Any Key to Continue");
    empty_line();
    wait_any_key();
}

// Read Grafitti: the wall.
void show_wall()
{
    show_wall_screen(wall_paths.ansi_wall, wall_paths.ascii_wall);
}

// Read Old Grafitti: the wall the sysop keeps.
void show_old_wall()
{
    show_wall_screen(wall_paths.ansi_old_wall, wall_paths.ascii_old_wall);
}

// A menu entry: its key (upper case; the lower case chooses it as well), the
// line shown for it and its action (none for Quit, which leaves the menu).
struct MenuEntry {
    char key;
    std::string_view line;
    void (*action)();
};

constexpr std::array<MenuEntry, 6> MENU_ENTRIES = {{
    {'A', "                     `![`$A`!]    -    Add a Line", add_lines},
    {'R', "                     `![`$R`!]    -    Read Grafitti", show_wall},
    {'L', "                     `![`$L`!]    -    Read Last Line", show_last_line_screen},
    {'I', "                     `![`$I`!]    -    Instructions", show_instructions_screen},
    {'O', "                     `![`$O`!]    -    Read Old Grafitti", show_old_wall},
    {'Q', "                     `![`$Q`!]    -    Quit", nullptr},
}};

// The title box and the menu, from a clear screen.
void draw_menu()
{
    clear_screen();
    empty_line();
    for (std::string_view line : TITLE_BOX) {
        write_coded_line(line);
    }
    empty_line();
    empty_line();
    write_coded_line(MENU_HEADING);
    empty_line();
    for (const MenuEntry& entry : MENU_ENTRIES) {
        write_coded_line(entry.line);
    }
    empty_line();
    empty_line();
}

// Runs the action of a menu key; any other key does nothing.
void run_menu_choice(std::uint8_t menu_choice)
{
    for (const MenuEntry& entry : MENU_ENTRIES) {
        if (entry.action != nullptr && is_letter_key(menu_choice, entry.key)) {
            entry.action();
        }
    }
}

// Whether the key read at the menu is Quit.
bool is_quit(std::uint8_t menu_choice)
{
    return is_letter_key(menu_choice, MENU_ENTRIES.back().key);
}

// An exit handler, run before the door core closes the port: a caller still
// on the line hears of the run-time error that ends his visit.
void tell_caller_of_runtime_error()
{
    if (!error_address().is_set() || door.local_mode || !comm_carrier()) {
        return;
    }
    for (char character : RUNTIME_ERROR_NOTICE) {
        write_char(character);
    }
}

}  // namespace

// Start-up: the exit report, the door core, the caller's name, the path list.
void ruxslab_start()
{
    set_exit_line_writer(write_line);
    install_exit_report();
    door_start("RUX.CTL");
    install_exit_handler(tell_caller_of_runtime_error);
    caller_full_name = without_control_bytes(door.user_first_name + " " + door.user_last_name)
                           .substr(0, FULL_NAME_LIMIT);
    read_path_list();
}

// The title and menu, and the chosen screens, until the caller quits.
void ruxslab_main_menu()
{
    std::uint8_t menu_choice = ' ';
    while (!is_quit(menu_choice)) {
        draw_menu();
        menu_choice = get_key();
        run_menu_choice(menu_choice);
    }
}

// The door program: start-up, then the menu until the caller quits.
void ruxslab_main_flow()
{
    ruxslab_start();
    ruxslab_main_menu();
    end_program(NORMAL_TERMINATION);
}
