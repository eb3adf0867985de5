// The door's path list and the add-line dialogue.
//
// Deliberate choices:
// - The dialogue's files are the wall's (wall/line_store.h), open for its
//   length, and each accepted line is stored before the next is asked for.
// - After a dialogue that added a line, the HTMLWALL page of every node of
//   the directory is renewed from the ANSI wall (wall/node_pages.h), under
//   the wall files' lock. The pages are copies and the walls are the door's
//   job: a page that cannot be written is told to the sysop (ERROR.LOG, and
//   the local screen or standard error) once a run, and the visit goes on.
//   On a terminal the line stands two seconds, as a start-up error does,
//   before the menu clears it. A rotation that fails is a failing file
//   operation like any other (the lines are stored before it).
// - With ROTATE, the wall is moved to the old wall once it has grown past
//   the count, after the dialogue and never during it, so a caller never
//   sees his own lines go while he adds them.
// - With MAXLINES, the line that reaches the visit's limit ends the
//   dialogue as an "N" to "Add Another Line?" would, the question replaced
//   by a line saying why. The line stands for two seconds, as a start-up
//   error does, before the menu clears the screen, and every key that comes
//   meanwhile is dropped: the rest of a pasted block would otherwise be
//   taken as menu choices. A visit at its limit that chooses the dialogue
//   again gets that line only, and its last-line pair stays.
#include "door/wall.h"

#include <string>
#include <vector>

#include "door/colour_codes.h"
#include "door/main_flow.h"
#include "door/wall_ftn.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/file_lock.h"
#include "platform/host/clock.h"
#include "platform/process/process.h"
#include "platform/process/sysop_message.h"
#include "wall/line_store.h"
#include "wall/node_pages.h"
#include "wall/wall_rotate.h"
#include "wall/wall_error.h"

WallPaths wall_paths;

namespace {

constexpr unsigned PAGE_FAILURE_PAUSE_MS = 2000;

// Tells the sysop the first time in the run that a page was not written.
void tell_page_failure(const std::string& failure)
{
    if (door.html_wall_failure_told) {
        return;
    }
    door.html_wall_failure_told = true;
    const std::string message = "HTMLWALL page not written: " + failure;
    note_in_error_log({sysop_message_program() + ": " + message});
    report_to_sysop(message);
    if (console_shown_on_terminal()) {
        delay_ms(PAGE_FAILURE_PAUSE_MS);
    }
}

// After a dialogue that added lines, under the wall files' lock: the wall
// moved to the old wall when ROTATE asks and it has grown past its count,
// then the web pages that this node's and the other nodes' control files
// name renewed.
void after_wall_change()
{
    const std::vector<NodePage> pages = node_pages({{door.html_wall, door.bbs_name}});
    if (pages.empty() && door.rotate_over_lines == 0) {
        return;
    }
    FileLock lock;
    if (int error = wall_lock_try(lock, wall_paths); error != 0) {
        raise_file_error(error);
    }
    try {
        if (door.rotate_over_lines != 0 && wall_line_count(wall_paths) > door.rotate_over_lines) {
            rotate_wall(wall_paths, door.rotate_keep_lines);
        }
    } catch (const ToolError& error) {
        raise_runtime_error(error.dos_error, error.what());
    }
    try {
        renew_node_pages(wall_paths, pages);
    } catch (const ToolError& error) {
        tell_page_failure(error.what());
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

constexpr unsigned LIMIT_NOTICE_MS = 2000;
constexpr unsigned LIMIT_NOTICE_STEP_MS = 100;

// Whether this visit has added the lines MAXLINES allows.
bool visit_limit_reached()
{
    return door.lines_per_visit != 0 && door.lines_added >= door.lines_per_visit;
}

// Tells the caller that the visit may add no more lines, and leaves him the
// notice's time to read it; what he typed ahead meanwhile is dropped.
void tell_visit_limit()
{
    write_line(" ");
    write_coded_line("    `@No more lines this visit: " + std::to_string(door.lines_per_visit) +
                     " is the most one visit may add.");
    for (unsigned waited = 0; waited < LIMIT_NOTICE_MS; waited += LIMIT_NOTICE_STEP_MS) {
        while (key_waiting()) {
            get_key();
        }
        delay_ms(LIMIT_NOTICE_STEP_MS);
    }
    while (key_waiting()) {
        get_key();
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
        report_to_sysop("looked for " + full_host_path("RUXSLAB.DAT") +
                        " (the door runs in the node directory); ruxsetup's Install writes it");
        end_program(NORMAL_TERMINATION);
    }
    wall_paths = read_path_list_file();
}

// The "Add a Line" dialogue: lines are asked for, shown, confirmed and stored
// until the caller aborts one or wants no more.
void add_lines()
{
    if (visit_limit_reached()) {
        tell_visit_limit();
        return;
    }
    WallWriters files;
    open_wall_writers(files, wall_paths);
    std::string line;
    NetworkLines accepted;
    while (ask_for_line(line) == LineAnswer::ACCEPTED) {
        store_wall_line(files, wall_paths, line, caller_full_name);
        accepted.lines.push_back(line);
        ++door.lines_added;
        if (visit_limit_reached()) {
            tell_visit_limit();
            break;
        }
        if (!wants_another_line()) {
            break;
        }
    }
    close_wall_writers(files);
    if (!accepted.lines.empty()) {
        after_wall_change();
    }
}
