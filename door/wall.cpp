// The door's path list and the add-line dialogue.
//
// Deliberate choices:
// - The dialogue's files are the wall's (wall/line_store.h), open for its
//   length, and each accepted line is stored before the next is asked for.
// - After a dialogue that added a line, the HTMLWALL page is renewed from
//   the ANSI wall; a page that cannot be written is a failing file
//   operation like any other (the lines are stored before it).
#include "door/wall.h"

#include <vector>

#include "door/colour_codes.h"
#include "door/main_flow.h"
#include "door/wall_ftn.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/process/process.h"
#include "wall/html_writer.h"
#include "wall/line_store.h"
#include "wall/wall_error.h"

WallPaths wall_paths;

namespace {

// Renews the web page of the wall, when the control file names one.
void renew_web_page()
{
    if (door.html_wall.empty()) {
        return;
    }
    try {
        renew_html_page(wall_paths.ansi_wall, door.html_wall, door.bbs_name);
    } catch (const ToolError& error) {
        raise_runtime_error(error.dos_error);
    }
}

enum class LineAnswer { ACCEPTED, ABORTED };

// Asks for a line until the caller accepts it (Y) or aborts (A).
LineAnswer ask_for_line(std::string& line)
{
    for (;;) {
        clear_screen();
        for (int blank_line = 0; blank_line < 4; ++blank_line) {
            write_line(" ");
        }
        write_coded_line("         `$Enter your line ");
        write_line(" ");
        write_text("   ");
        line = read_line();
        write_line(" ");
        write_coded_line(line);
        write_coded_line("         `$Is this Okay? `%Y`$es/`%N`$o/`%A`$bort");
        write_line(" ");
        const std::uint8_t answer = get_key();
        if (is_letter_key(answer, 'Y')) {
            return LineAnswer::ACCEPTED;
        }
        if (is_letter_key(answer, 'A')) {
            return LineAnswer::ABORTED;
        }
    }
}

// Asks whether the caller wants to add another line.
bool wants_another_line()
{
    write_line(" ");
    write_coded_line("    `2Add Another Line? `%Y`2/`%N");
    return !is_letter_key(get_key(), 'N');
}

}  // namespace

// Reads the path list file; without it the door cannot run.
void read_path_list()
{
    if (!file_exists("ruxslab.dat")) {
        console_report_line("RUXSLAB.DAT not present");
        end_program(NORMAL_TERMINATION);
    }
    wall_paths = read_path_list_file();
}

// The "Add a Line" dialogue: lines are asked for, shown, confirmed and stored
// until the caller aborts one or wants no more.
void add_lines()
{
    WallWriters files;
    open_wall_writers(files, wall_paths);
    std::string line;
    NetworkLines accepted;
    while (ask_for_line(line) == LineAnswer::ACCEPTED) {
        store_wall_line(files, wall_paths, line, caller_full_name);
        accepted.lines.push_back(line);
        if (!wants_another_line()) {
            break;
        }
    }
    close_wall_writers(files);
    if (!accepted.lines.empty()) {
        renew_web_page();
    }
}
