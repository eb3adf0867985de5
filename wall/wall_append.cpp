// The import's appends to the walls and the log.
//
// Deliberate: the journal records each file's size before the step and the
// lines meant for it. Finishing it looks for those lines, in order, after
// that size, and appends only the ones missing, so a line is never added
// twice even though other nodes may have appended behind it since. A step is
// added under the wall lock (on the ANSI wall) that every writer of the
// walls takes, so a rewrite of the walls never comes between its files. The
// files are opened once for the run; under the lock each is opened again by
// its name when another file has been moved into place meanwhile, so the
// wall in place is the one appended to. Lines are appended whole, one write
// each, by the text files' own line writer, and the journal is written
// beside its name and moved into place by the one replacement copy; every
// file is reached through the file store. One journal for a step of many
// messages costs one synced write where a journal per message cost one each.
// The ANSI wall's record (wall_record.h) is carried by each step's append to
// it, under the same lock.
#include "wall/wall_append.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/dos/dos_errors.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/file_replacement.h"
#include "platform/dos/file_store.h"
#include "wall/wall_record.h"

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr char MORE_MSGIDS = '3';  // a journal line of a further MSGID of the step
constexpr std::size_t ANSI_WALL = 0;  // its index among the files

// The step's lines of each file, in the order of the files.
std::array<const std::vector<std::string>*, 3> lines_of(const ImportStep& step)
{
    return {&step.ansi, &step.ascii, &step.log};
}

std::array<std::vector<std::string>*, 3> lines_of(ImportStep& step)
{
    return {&step.ansi, &step.ascii, &step.log};
}

// The names of the files, in the order of their lines.
std::array<const std::string*, 3> names_of(const ImportWalls& walls)
{
    return {&walls.ansi_wall, &walls.ascii_wall, &walls.log_file};
}

// The bytes of the file at the host path from the offset on (none when it
// cannot be read).
std::string file_tail(const std::string& path, long long offset)
{
    std::string tail;
    const int descriptor = file_store_open(path, O_RDONLY);
    if (descriptor < 0) {
        return tail;
    }
    if (file_store_seek(descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0) {
        read_to_end(descriptor, tail);
    }
    file_store_close(descriptor);
    return tail;
}

// The lines of the list not yet found after the start of the tail, in order.
std::vector<std::string> missing_lines(const std::string& tail, const std::vector<std::string>& lines)
{
    std::size_t position = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t found = tail.find(lines[index] + std::string(LINE_END), position);
        if (found == std::string::npos) {
            return {lines.begin() + static_cast<std::ptrdiff_t>(index), lines.end()};
        }
        position = found + lines[index].size() + LINE_END.size();
    }
    return {};
}

// Opens the three files for appending, as the door opens them (a Ctrl-Z end
// mark cut), once for the run; under the lock, each file of the name
// again when another was moved into place. Empty or what failed.
std::string open_walls(ImportWallFiles& walls)
{
    const auto names = names_of(walls.names);
    for (std::size_t index = 0; index < names.size(); ++index) {
        TextFile& file = walls.files[index];
        const int error = walls.open ? text_try_follow_replacement(file) : text_try_open_append(file, *names[index]);
        if (error != 0) {
            return file_store_exists(resolve_dos_path(*names[index]))
                       ? *names[index] + ": cannot be opened for appending"
                       : *names[index] + ": missing (it must exist, as for the door)";
        }
    }
    walls.open = true;
    return {};
}

// The sizes of the open files, or false.
bool file_sizes(ImportWallFiles& walls, std::array<long long, 3>& sizes)
{
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        struct stat status {};
        if (file_store_status(walls.files[index].descriptor, status) != 0) {
            return false;
        }
        sizes[index] = static_cast<long long>(status.st_size);
    }
    return true;
}

// Appends the lines to the open file; the caller holds the wall lock. Empty
// or what failed.
std::string append_lines(TextFile& file, const std::string& name, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (text_try_write_line(file, line) != 0) {
            return name + ": " + std::strerror(errno);
        }
    }
    return {};
}

// Appends the lines to the file of the step's index; the ANSI wall's record
// is carried, or removed when the append fails. Empty or what failed.
std::string append_step_lines(ImportWallFiles& walls, std::size_t index, const std::vector<std::string>& lines)
{
    TextFile& file = walls.files[index];
    const std::string& name = *names_of(walls.names)[index];
    if (index != ANSI_WALL || lines.empty()) {
        return append_lines(file, name, lines);
    }
    const std::optional<WallRecord> before = current_wall_record(file.descriptor);
    const std::string error = append_lines(file, name, lines);
    std::string appended;
    for (const std::string& line : lines) {
        appended += line;
        appended += LINE_END;
    }
    record_wall_append(file.descriptor, error.empty() ? before : std::nullopt, appended);
    return error;
}

// The journal's text: the first MSGID, the sizes, the further MSGIDs, then
// the lines marked by file (a journal of one message, as older imports
// wrote it, is the same text).
std::string journal_text(const ImportStep& step, const std::array<long long, 3>& sizes)
{
    std::string text = step.msgids.front() + "\n" + std::to_string(sizes[0]) + " " + std::to_string(sizes[1]) +
                       " " + std::to_string(sizes[2]) + "\n";
    for (std::size_t index = 1; index < step.msgids.size(); ++index) {
        text += MORE_MSGIDS + step.msgids[index] + "\n";
    }
    const auto groups = lines_of(step);
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const std::string& line : *groups[group]) {
            text += std::to_string(group) + line + "\n";
        }
    }
    return text;
}

// Writes the journal beside its name and moves it into place; the caller
// holds the wall lock, so one name serves every import.
bool write_journal(const std::string& journal, const std::string& text)
{
    ReplacementFile file;
    return replacement_try_open_path_under_lock(file, journal) == 0 && replacement_try_write(file, text) == 0 &&
           replacement_try_commit(file) == 0;
}

// A journal read back; false when it is not whole (a kill while it was
// being written leaves only its temporary file, so this is damage).
bool read_journal(const std::string& journal, ImportStep& step, std::array<long long, 3>& sizes)
{
    std::istringstream file(file_tail(journal, 0));
    std::string msgid;
    std::string sizes_line;
    if (!std::getline(file, msgid) || !std::getline(file, sizes_line)) {
        return false;
    }
    step.msgids.push_back(msgid);
    std::istringstream numbers(sizes_line);
    if (!(numbers >> sizes[0] >> sizes[1] >> sizes[2])) {
        return false;
    }
    const auto groups = lines_of(step);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] < '0' || line[0] > MORE_MSGIDS) {
            return false;
        }
        if (line[0] == MORE_MSGIDS) {
            step.msgids.push_back(line.substr(1));
        } else {
            groups[static_cast<std::size_t>(line[0] - '0')]->push_back(line.substr(1));
        }
    }
    return true;
}

}  // namespace

// The message's MSGID and lines after the step's.
void add_to_step(ImportStep& step, const MessageLines& lines)
{
    step.msgids.push_back(lines.msgid);
    step.ansi.insert(step.ansi.end(), lines.ansi.begin(), lines.ansi.end());
    step.ascii.insert(step.ascii.end(), lines.ascii.begin(), lines.ascii.end());
    step.log.insert(step.log.end(), lines.log.begin(), lines.log.end());
}

// Journal, then appends.
std::string append_import_step(ImportWallFiles& walls, const std::string& journal, const ImportStep& step)
{
    FileLock lock;
    if (file_lock_try(lock, walls.names.ansi_wall) != 0) {
        return walls.names.ansi_wall + ": cannot be locked";
    }
    if (std::string error = open_walls(walls); !error.empty()) {
        return error;
    }
    std::array<long long, 3> sizes{};
    if (!file_sizes(walls, sizes)) {
        return walls.names.ansi_wall + ": " + std::strerror(errno);
    }
    if (!write_journal(journal, journal_text(step, sizes))) {
        return journal + ": cannot be written";
    }
    const auto groups = lines_of(step);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        if (std::string error = append_step_lines(walls, index, *groups[index]); !error.empty()) {
            return error;
        }
    }
    return {};
}

// The journal's missing lines added.
std::vector<std::string> finish_journal(ImportWallFiles& walls, const std::string& journal, std::string& error)
{
    if (!file_store_exists(journal)) {
        return {};
    }
    ImportStep step;
    std::array<long long, 3> sizes{};
    if (!read_journal(journal, step, sizes)) {
        error = journal + ": damaged; remove it once the walls are checked";
        return {};
    }
    FileLock lock;
    if (file_lock_try(lock, walls.names.ansi_wall) != 0) {
        error = walls.names.ansi_wall + ": cannot be locked";
        return {};
    }
    if (error = open_walls(walls); !error.empty()) {
        return {};
    }
    const auto groups = lines_of(step);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const std::vector<std::string> missing =
            missing_lines(file_tail(walls.files[index].host_path, sizes[index]), *groups[index]);
        if (error = append_step_lines(walls, index, missing); !error.empty()) {
            return {};
        }
    }
    return step.msgids;
}

// The journal, once its messages are remembered.
void remove_journal(const std::string& journal)
{
    file_store_remove(journal);
}
