// Moving the wall's older lines to the old wall.
//
// Deliberate choices:
// - Each wall keeps its own last lines: the two forms are written in step
//   line by line, so their newest lines are each other's twins even when the
//   ANSI wall holds seeded art at its start.
// - The old walls are appended to first and the walls replaced after (the
//   ANSI wall, which carries the lock, last): a rotation cut short by a
//   failure takes back what it appended to the old wall of a wall it could
//   not replace, and one killed half way leaves lines twice, never none.
// - The walls are new copies moved into place, as a removal's are: a door
//   showing the wall goes on reading the copy it opened, and a dialogue
//   still open follows the new wall at its next line (wall/line_store.cpp).
// - A missing old wall is created; the log gets one "SYSOP ROTATED" line.
#include "wall/wall_rotate.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "exitlog/exit_report.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_replacement.h"
#include "platform/dos/file_store.h"
#include "platform/process/process.h"
#include "wall/line_stream.h"
#include "wall/wall_error.h"
#include "wall/wall_log.h"

namespace {

constexpr std::string_view LOG_NAME = "SYSOP ROTATED";
constexpr std::size_t WRITE_BLOCK = 65536;

// The whole lines of a file (each piece of an overlong line but its last is
// no line end).
std::size_t line_count(std::string_view name)
{
    LineStream stream;
    line_stream_open(stream, name);
    StreamLine line;
    std::size_t count = 0;
    while (line_stream_next(stream, line))
        count += line.whole ? 1 : 0;
    return count;
}

// The old wall opened for appending, created when missing; its size before.
off_t open_old_wall(TextFile& old_wall, std::string_view name)
{
    const int error = file_exists(name) ? text_try_open_append(old_wall, name)
                                        : text_try_create(old_wall, name);
    check_dos_error(error, name);
    struct stat status {};
    file_store_status(old_wall.descriptor, status);
    return status.st_size;
}

// One wall's move: its first lines appended to the old wall, the rest into
// a new copy of the wall, not yet moved into place. The old wall is closed
// when the move is done; taken back to its size before when it failed.
struct WallMove {
    TextFile old_wall;
    off_t old_size = 0;
    ReplacementFile copy;
    std::size_t moved = 0;

    WallMove() = default;
    WallMove(const WallMove&) = delete;
    WallMove& operator=(const WallMove&) = delete;
};

// Writes the gathered bytes to the descriptor.
void write_block(int descriptor, std::string& pending, std::string_view name)
{
    check_dos_error(write_all(descriptor, pending), name);
    pending.clear();
}

// Splits the wall between its old wall and its new copy.
void move_lines(WallMove& move, std::string_view wall, std::string_view old_wall,
                std::size_t keep)
{
    const std::size_t lines = line_count(wall);
    move.moved = lines > keep ? lines - keep : 0;
    move.old_size = open_old_wall(move.old_wall, old_wall);
    check_dos_error(replacement_try_open(move.copy, wall), wall);
    LineStream stream;
    line_stream_open(stream, wall);
    StreamLine line;
    std::size_t seen = 0;
    std::string to_old_wall;
    std::string to_copy;
    while (line_stream_next(stream, line)) {
        const bool old_line = seen < move.moved;
        seen += line.whole ? 1 : 0;
        std::string& pending = old_line ? to_old_wall : to_copy;
        pending += line.bytes;
        if (pending.size() >= WRITE_BLOCK)
            write_block(old_line ? move.old_wall.descriptor : move.copy.descriptor, pending,
                        old_line ? old_wall : wall);
    }
    write_block(move.old_wall.descriptor, to_old_wall, old_wall);
    write_block(move.copy.descriptor, to_copy, wall);
}

// Takes an old wall back to its size before the rotation.
void take_back(WallMove& move)
{
    if (move.old_wall.descriptor >= 0)
        file_store_truncate(move.old_wall.descriptor, move.old_size);
}

// Closes an old wall whose lines are all written.
void close_old_wall(WallMove& move, std::string_view name)
{
    try {
        text_close(move.old_wall);
    } catch (const RuntimeError& error) {
        throw_tool_error(error, name);
    }
}

}  // namespace

// The ASCII wall's lines.
std::size_t wall_line_count(const WallPaths& paths)
{
    return line_count(paths.ascii_wall);
}

// Both walls moved, in step, then the log line.
RotatedLines rotate_wall(const WallPaths& paths, std::size_t keep)
{
    if (wall_line_count(paths) <= keep)
        return {};
    WallMove ascii;
    WallMove ansi;
    try {
        move_lines(ascii, paths.ascii_wall, paths.ascii_old_wall, keep);
        move_lines(ansi, paths.ansi_wall, paths.ansi_old_wall, keep);
        check_dos_error(replacement_try_commit(ascii.copy), paths.ascii_wall);
    } catch (const ToolError&) {
        take_back(ascii);
        take_back(ansi);
        throw;
    }
    try {
        check_dos_error(replacement_try_commit(ansi.copy), paths.ansi_wall);
    } catch (const ToolError&) {
        take_back(ansi);
        throw;
    }
    close_old_wall(ascii, paths.ascii_old_wall);
    close_old_wall(ansi, paths.ansi_old_wall);
    add_log_entries(paths, LOG_NAME,
                    {std::to_string(ascii.moved) + " lines moved to the old wall, " +
                     std::to_string(keep) + " kept"});
    return {ascii.moved, ansi.moved};
}
