// Taking lines out of the wall.
//
// Deliberate choices:
// - Line N is the N-th line of the ASCII wall, as `ruxwall list` numbers
//   it. Its twin in the ANSI wall is found by what the line
//   shows (the same text, the same occurrence of it counted from the
//   wall's start), so a wall whose ANSI copy holds seeded art loses the
//   right line; in the last-line pair the occurrence is counted from the end,
//   as the pair is the walls' newest lines.
// - Everything happens under the lock the door takes for each line it adds:
//   the walls are copied beside themselves without the lines and moved into
//   place (the ANSI wall, which carries the lock, last, so a door waiting on
//   it finds every file renewed); the last-line pair is rewritten in place,
//   because a dialogue still open keeps appending to its own pair file, and
//   a new copy would cut it off.
// - The log is never rewritten: what was removed is added to it, one
//   "SYSOP REMOVED : text" line per line.
// - A line found in the ASCII wall but not in the ANSI wall is still taken
//   out of the ASCII wall and the pair; the counts tell the caller.
#include "wall/wall_remove.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_replacement.h"
#include "platform/process/process.h"
#include "wall/line_stream.h"
#include "wall/numbered_lines.h"
#include "wall/wall_error.h"
#include "wall/wall_log.h"
#include "wall/wall_reader.h"

namespace {

constexpr std::string_view LOG_NAME = "SYSOP REMOVED";

// Picks the lines to take out of one file, by their shown text; called for
// each whole line in order.
using LinePicker = std::function<bool(std::string_view text)>;
// The text a line of one file shows.
using LineTextReader = std::string (*)(std::string_view bytes);

// What a plain line shows: its bytes without line end and end blanks.
std::string plain_text(std::string_view bytes)
{
    return std::string(line_text(bytes));
}

// What an ANSI line shows on the screen, without its end blanks.
std::string ansi_text(std::string_view bytes)
{
    return std::string(line_text(wall_line_text(line_text(bytes))));
}

// The text in lower case (ASCII letters only).
std::string lower_case(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char character) {
        return static_cast<char>(std::tolower(character));
    });
    return result;
}

// A picker of the lines holding the text, whatever its case.
LinePicker lines_holding(const std::string& match)
{
    const std::string wanted = lower_case(match);
    return [wanted](std::string_view text) {
        return lower_case(text).find(wanted) != std::string::npos;
    };
}

// A picker of the occurrence-th line showing the text (counted from 1).
LinePicker occurrence_of(const std::string& text, std::size_t occurrence)
{
    auto seen = std::make_shared<std::size_t>(0);
    return [text, occurrence, seen](std::string_view line) {
        return line == text && ++*seen == occurrence;
    };
}

// Walks the whole lines of the file: each is kept (handed to keep) or
// removed (its text added to removed).
void filter_lines(std::string_view name, LineTextReader read_text, const LinePicker& picks,
                  const std::function<void(std::string_view)>& keep,
                  std::vector<std::string>& removed)
{
    LineStream stream;
    line_stream_open(stream, name);
    StreamLine line;
    while (line_stream_next(stream, line)) {
        if (line.whole) {
            std::string text = read_text(line.bytes);
            if (picks(text)) {
                removed.push_back(std::move(text));
                continue;
            }
        }
        keep(line.bytes);
    }
}

// A new copy of a wall without the picked lines, ready to be moved into
// place; the removed lines' texts.
std::vector<std::string> copy_without(std::string_view name, LineTextReader read_text,
                                      const LinePicker& picks, ReplacementFile& copy)
{
    check_dos_error(replacement_try_open(copy, name), name);
    std::vector<std::string> removed;
    filter_lines(name, read_text, picks,
                 [&](std::string_view bytes) {
                     check_dos_error(replacement_try_write(copy, bytes), name);
                 },
                 removed);
    return removed;
}

// Whether the named file is there (a last-line file may not be yet).
bool file_present(std::string_view name)
{
    return access(resolve_dos_path(name).c_str(), F_OK) == 0;
}

// Rewrites a last-line file in place without the picked lines.
void rewrite_in_place(std::string_view name, LineTextReader read_text, const LinePicker& picks)
{
    if (!file_present(name))
        return;
    std::string kept;
    std::vector<std::string> removed;
    filter_lines(name, read_text, picks, [&kept](std::string_view bytes) { kept += bytes; },
                 removed);
    if (removed.empty())
        return;
    const std::string path = resolve_dos_path(name);
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        check_dos_error(note_file_failure(FileOperation::OPENING, path, errno), name);
    int error = ftruncate(descriptor, 0) == 0 ? write_all(descriptor, kept) : -1;
    if (error != 0)
        error = note_file_failure(FileOperation::WRITING, path, errno);
    if (close_descriptor(descriptor) != 0 && error == 0)
        error = note_file_failure(FileOperation::CLOSING, path, errno);
    check_dos_error(error, name);
}

// How many whole lines of the file show the text.
std::size_t count_showing(std::string_view name, LineTextReader read_text, const std::string& text)
{
    std::size_t count = 0;
    std::vector<std::string> none;
    if (!file_present(name))
        return 0;
    filter_lines(name, read_text,
                 [&](std::string_view line) {
                     count += line == text ? 1 : 0;
                     return false;
                 },
                 [](std::string_view) {}, none);
    return count;
}

// The pickers for the four files, for one request.
struct Pickers {
    LinePicker ascii_wall;
    LinePicker ansi_wall;
    LinePicker ascii_last_line;
    LinePicker ansi_last_line;
};

// Line N of the ASCII wall: its text, and which occurrence of that text it
// is from the start and from the end.
Pickers pickers_for_line(const WallPaths& paths, std::size_t line_number)
{
    std::string text;
    std::size_t line_count = 0;
    std::size_t before = 0;
    std::size_t total = 0;
    std::vector<std::string> none;
    for_each_numbered_line(paths.ascii_wall, [&](std::size_t number, std::string_view line) {
        line_count = number;
        if (number == line_number)
            text = std::string(line);
    });
    if (line_count < line_number)
        throw ToolError(paths.ascii_wall + " has " + std::to_string(line_count) +
                        " lines, no line " + std::to_string(line_number));
    std::size_t counted = 0;
    filter_lines(paths.ascii_wall, plain_text,
                 [&](std::string_view line) {
                     ++counted;
                     if (line == text) {
                         ++total;
                         before += counted <= line_number ? 1 : 0;
                     }
                     return false;
                 },
                 [](std::string_view) {}, none);
    const std::size_t from_end = total - before + 1;
    auto pair_picker = [&](std::string_view name, LineTextReader read_text) {
        const std::size_t in_pair = count_showing(name, read_text, text);
        return in_pair >= from_end ? occurrence_of(text, in_pair - from_end + 1)
                                   : LinePicker([](std::string_view) { return false; });
    };
    std::size_t index = 0;
    return {
        [line_number, index](std::string_view) mutable { return ++index == line_number; },
        occurrence_of(text, before),
        pair_picker(paths.ascii_last_line, plain_text),
        pair_picker(paths.ansi_last_line, ansi_text),
    };
}

// Every line holding the text.
Pickers pickers_for_match(const std::string& match)
{
    return {lines_holding(match), lines_holding(match), lines_holding(match), lines_holding(match)};
}

}  // namespace

// Takes the lines out of the four files and logs them.
RemovedLines remove_wall_lines(const WallPaths& paths, const RemovalRequest& request)
{
    const Pickers pickers = request.match ? pickers_for_match(*request.match)
                                          : pickers_for_line(paths, request.line_number);

    ReplacementFile ascii_copy;
    const std::vector<std::string> removed =
        copy_without(paths.ascii_wall, plain_text, pickers.ascii_wall, ascii_copy);
    if (removed.empty())
        throw ToolError("no line of " + paths.ascii_wall + " holds that text");
    ReplacementFile ansi_copy;
    const std::vector<std::string> removed_ansi =
        copy_without(paths.ansi_wall, ansi_text, pickers.ansi_wall, ansi_copy);

    check_dos_error(replacement_try_commit(ascii_copy), paths.ascii_wall);
    rewrite_in_place(paths.ascii_last_line, plain_text, pickers.ascii_last_line);
    rewrite_in_place(paths.ansi_last_line, ansi_text, pickers.ansi_last_line);
    check_dos_error(replacement_try_commit(ansi_copy), paths.ansi_wall);
    add_log_entries(paths, LOG_NAME, removed);
    return {removed, removed_ansi.size()};
}
