// Storing an accepted line.
//
// Deliberate choices:
// - The five files are opened in a fixed order, the walls and the log first
//   (they must exist), so that a missing wall ends the run before the
//   last-line pair has been emptied. A file that cannot be opened because
//   its line of the path list names none is reported as that line.
// - Every line goes to its file in one write, with its line end, so nodes
//   adding to the same wall at once never interleave inside a line.
// - Each stored line takes the wall files' lock for its five writes only, and
//   follows a wall that the wall tool moved a new copy of into place
//   meanwhile, so no line is lost to a sysop's removal. The log's name is
//   looked up for each line too: a log that a rotation moved aside is
//   followed to its new file at once; until that is there, the line goes to
//   the old file, never lost.
// - The ANSI wall's record (wall_record.h) is carried by each line's write,
//   under the same lock.
#include "wall/line_store.h"

#include <string>

#include "exitlog/exit_report.h"
#include "platform/dos/file_lock.h"
#include "wall/colour_code_table.h"
#include "wall/wall_record.h"

namespace {

// A run-time error for a non-zero DOS error number.
void raise_on_dos_error(int error)
{
    if (error != 0) {
        raise_runtime_error(error);
    }
}

}  // namespace

// Opens the walls and the log for appending, the last-line pair anew.
void open_wall_writers(WallWriters& files, const WallPaths& paths)
{
    const auto append_to = [&paths](TextFile& file, PathListLine line) {
        on_listed_file(paths, line, [&file](const std::string& name) { text_open_append(file, name); });
    };
    const auto create = [&paths](TextFile& file, PathListLine line) {
        on_listed_file(paths, line, [&file](const std::string& name) { text_create(file, name); });
    };
    append_to(files.ansi_wall, &WallPaths::ansi_wall);
    append_to(files.ascii_wall, &WallPaths::ascii_wall);
    append_to(files.log_file, &WallPaths::log_file);
    create(files.ascii_last_line, &WallPaths::ascii_last_line);
    create(files.ansi_last_line, &WallPaths::ansi_last_line);
}

// Closes the five files.
void close_wall_writers(WallWriters& files)
{
    text_close(files.ascii_wall);
    text_close(files.ansi_wall);
    text_close(files.log_file);
    text_close(files.ascii_last_line);
    text_close(files.ansi_last_line);
}

// The five writes of one line.
void store_wall_line(WallWriters& files, const WallPaths& paths, std::string_view line,
                     std::string_view writer_name)
{
    FileLock lock;
    raise_on_dos_error(wall_lock_try(lock, paths));
    raise_on_dos_error(text_try_follow_replacement(files.ansi_wall));
    raise_on_dos_error(text_try_follow_replacement(files.ascii_wall));
    raise_on_dos_error(
        text_try_follow_replacement(files.log_file, MissingName::KEEP_OPEN_FILE));
    const std::string plain = strip_colour_codes(line);
    const std::string coded = ansi_file_text(line);
    text_write_line(files.ascii_wall, plain);
    const std::optional<WallRecord> before = current_wall_record(files.ansi_wall.descriptor);
    text_write_line(files.ansi_wall, coded);
    record_wall_append(files.ansi_wall.descriptor, before, coded + "\r\n");
    text_write_line(files.log_file, std::string(writer_name) + " : " + plain);
    text_write_line(files.ascii_last_line, plain);
    text_write_line(files.ansi_last_line, coded);
}
