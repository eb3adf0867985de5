// The path list file and the add-line dialogue.
//
// Deliberate choices:
// - The five files of the dialogue are opened in a fixed order, the walls and
//   the log first (they must exist), so that a missing wall ends the run before
//   the last-line pair has been emptied.
// - Every line goes to its file in one write, with its line end, so nodes
//   adding to the same wall at once never interleave inside a line.
// - Each stored line takes the wall files' lock (on the ANSI wall) for its
//   five writes only, and follows a wall that the wall tool moved a new copy
//   of into place meanwhile, so no line is lost to a sysop's removal. The
//   log's name is looked up for each line too: a log that a rotation moved
//   aside is followed to its new file at once; until that is there, the
//   line goes to the old file, never lost.
// - After a dialogue that added a line, the HTMLWALL page is renewed from
//   the ANSI wall; a page that cannot be written is a failing file
//   operation like any other (the lines are stored before it).
// - The path list file's lines are taken as written: an empty or missing line
//   is an empty name, which the file services report like any missing file.
#include "door/wall.h"

#include <array>
#include <vector>

#include "door/colour_codes.h"
#include "door/main_flow.h"
#include "door/wall_ftn.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"
#include "platform/process/process.h"
#include "wall/html_writer.h"

WallPaths wall_paths;

namespace {

// The path list file's lines in their order.
constexpr std::array<std::string WallPaths::*, 8> PATH_LIST_LINES = {
    &WallPaths::door_directory, &WallPaths::log_file,        &WallPaths::ansi_wall,
    &WallPaths::ascii_wall,     &WallPaths::ansi_last_line,  &WallPaths::ascii_last_line,
    &WallPaths::ansi_old_wall,  &WallPaths::ascii_old_wall,
};

// The files of one add-line dialogue, open for its length only.
struct WallWriters {
    TextFile ansi_wall;
    TextFile ascii_wall;
    TextFile log_file;
    TextFile ascii_last_line;
    TextFile ansi_last_line;
};

// Opens the five files in their order; the last-line pair starts empty.
void open_writers(WallWriters& files)
{
    text_open_append(files.ansi_wall, wall_paths.ansi_wall);
    text_open_append(files.ascii_wall, wall_paths.ascii_wall);
    text_open_append(files.log_file, wall_paths.log_file);
    text_create(files.ascii_last_line, wall_paths.ascii_last_line);
    text_create(files.ansi_last_line, wall_paths.ansi_last_line);
}

// Closes the five files in their order.
void close_writers(WallWriters& files)
{
    text_close(files.ascii_wall);
    text_close(files.ansi_wall);
    text_close(files.log_file);
    text_close(files.ascii_last_line);
    text_close(files.ansi_last_line);
}

// A run-time error for a non-zero DOS error number.
void raise_on_dos_error(int error)
{
    if (error != 0) {
        raise_runtime_error(error);
    }
}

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

// Writes an accepted line into the five files: coded into the ANSI pair,
// plain into the ASCII pair and, with the caller's name, into the log.
void store_line(WallWriters& files, const std::string& line)
{
    FileLock lock;
    raise_on_dos_error(file_lock_try(lock, wall_paths.ansi_wall));
    raise_on_dos_error(text_try_follow_replacement(files.ansi_wall));
    raise_on_dos_error(text_try_follow_replacement(files.ascii_wall));
    raise_on_dos_error(
        text_try_follow_replacement(files.log_file, MissingName::KEEP_OPEN_FILE));
    const std::string plain = strip_codes(line);
    text_write_line(files.ascii_wall, plain);
    write_coded_file_line(files.ansi_wall, line);
    text_write_line(files.log_file, caller_full_name + " : " + plain);
    text_write_line(files.ascii_last_line, plain);
    write_coded_file_line(files.ansi_last_line, line);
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

// Reads the eight lines of the path list file.
WallPaths read_path_list_file()
{
    WallPaths paths;
    TextFile path_list;
    text_open_read(path_list, "RUXSLAB.DAT");
    for (std::string WallPaths::*line : PATH_LIST_LINES) {
        paths.*line = text_read_line(path_list);
    }
    text_close(path_list);
    return paths;
}

// The "Add a Line" dialogue: lines are asked for, shown, confirmed and stored
// until the caller aborts one or wants no more.
void add_lines()
{
    WallWriters files;
    open_writers(files);
    std::string line;
    NetworkLines accepted;
    while (ask_for_line(line) == LineAnswer::ACCEPTED) {
        store_line(files, line);
        accepted.lines.push_back(line);
        if (!wants_another_line()) {
            break;
        }
    }
    close_writers(files);
    if (!accepted.lines.empty()) {
        renew_web_page();
    }
}
