// The import's appends to the walls and the log.
//
// Deliberate: the journal records each file's size before the message and
// the lines meant for it. Finishing it looks for those lines, in order,
// after that size, and appends only the ones missing, so a line is never
// added twice even though other nodes may have appended behind it since.
// A message is added under the wall lock (on the ANSI wall) that every
// writer of the walls takes, so a rewrite of the walls never comes between
// its files; each file is opened by its name once the lock is held, so a
// wall moved into place meanwhile is the one appended to. Lines are
// appended whole, one write each, by the text files' own line writer, and
// the journal is written beside its name and moved into place by the one
// replacement copy; every file is reached through the file store.
#include "wall/wall_append.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/file_replacement.h"
#include "platform/dos/file_store.h"

namespace {

constexpr std::string_view LINE_END = "\r\n";

// A file of the walls and its lines in a message.
struct FileLines {
    const std::string* name;
    const std::vector<std::string>* lines;
};

// The three files with their lines.
std::array<FileLines, 3> files_of(const ImportWalls& walls, const MessageLines& lines)
{
    return {{{&walls.ansi_wall, &lines.ansi}, {&walls.ascii_wall, &lines.ascii}, {&walls.log_file, &lines.log}}};
}

// The size of the file, or -1 when it is no file.
long long file_size(const std::string& dos_name)
{
    struct stat status {};
    if (file_store_path_status(resolve_dos_path(dos_name), status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<long long>(status.st_size);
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

// Appends the lines to the file, opened as the door opens it (a Ctrl-Z end
// mark cut); the caller holds the wall lock. With a size from a journal, only the
// lines not yet in the file after that size are appended. Empty or what
// failed.
std::string append_lines(const std::string& dos_name, const std::vector<std::string>& all_lines,
                         long long journal_size = -1)
{
    if (all_lines.empty()) {
        return {};
    }
    const std::vector<std::string> lines =
        journal_size < 0 ? all_lines
                         : missing_lines(file_tail(resolve_dos_path(dos_name), journal_size), all_lines);
    TextFile file;
    if (text_try_open_append(file, dos_name) != 0) {
        return dos_name + ": cannot be opened for appending";
    }
    for (const std::string& line : lines) {
        if (text_try_write_line(file, line) != 0) {
            return dos_name + ": " + std::strerror(errno);
        }
    }
    text_close(file);
    return {};
}

// The journal's text: the MSGID, the sizes, then the lines marked by file.
std::string journal_text(const MessageLines& lines, const std::array<long long, 3>& sizes)
{
    std::string text = lines.msgid + "\n" + std::to_string(sizes[0]) + " " + std::to_string(sizes[1]) + " " +
                       std::to_string(sizes[2]) + "\n";
    const std::array<const std::vector<std::string>*, 3> groups = {&lines.ansi, &lines.ascii, &lines.log};
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const std::string& line : *groups[group]) {
            text += std::to_string(group) + line + "\n";
        }
    }
    return text;
}

// Writes the journal beside its name and moves it into place.
bool write_journal(const std::string& journal, const std::string& text)
{
    ReplacementFile file;
    return replacement_try_open_path(file, journal) == 0 && replacement_try_write(file, text) == 0 &&
           replacement_try_commit(file) == 0;
}

// A journal read back; false when it is not whole (a kill while it was
// being written leaves only its temporary file, so this is damage).
bool read_journal(const std::string& journal, MessageLines& lines, std::array<long long, 3>& sizes)
{
    std::istringstream file(file_tail(journal, 0));
    std::string sizes_line;
    if (!std::getline(file, lines.msgid) || !std::getline(file, sizes_line)) {
        return false;
    }
    std::istringstream numbers(sizes_line);
    if (!(numbers >> sizes[0] >> sizes[1] >> sizes[2])) {
        return false;
    }
    const std::array<std::vector<std::string>*, 3> groups = {&lines.ansi, &lines.ascii, &lines.log};
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '2') {
            return false;
        }
        groups[static_cast<std::size_t>(line[0] - '0')]->push_back(line.substr(1));
    }
    return true;
}

}  // namespace

// Journal, then appends.
std::string append_message_lines(const ImportWalls& walls, const std::string& journal, const MessageLines& lines)
{
    FileLock lock;
    if (file_lock_try(lock, walls.ansi_wall) != 0) {
        return walls.ansi_wall + ": cannot be locked";
    }
    std::array<long long, 3> sizes{};
    const auto files = files_of(walls, lines);
    for (std::size_t index = 0; index < files.size(); ++index) {
        sizes[index] = file_size(*files[index].name);
        if (sizes[index] < 0) {
            return *files[index].name + ": missing (it must exist, as for the door)";
        }
    }
    if (!write_journal(journal, journal_text(lines, sizes))) {
        return journal + ": cannot be written";
    }
    for (const FileLines& file : files) {
        if (std::string error = append_lines(*file.name, *file.lines); !error.empty()) {
            return error;
        }
    }
    return {};
}

// The journal's missing lines added.
std::string finish_journal(const ImportWalls& walls, const std::string& journal, std::string& error)
{
    if (!file_store_exists(journal)) {
        return {};
    }
    MessageLines lines;
    std::array<long long, 3> sizes{};
    if (!read_journal(journal, lines, sizes)) {
        error = journal + ": damaged; remove it once the walls are checked";
        return {};
    }
    FileLock lock;
    if (file_lock_try(lock, walls.ansi_wall) != 0) {
        error = walls.ansi_wall + ": cannot be locked";
        return {};
    }
    const auto files = files_of(walls, lines);
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (error = append_lines(*files[index].name, *files[index].lines, sizes[index]); !error.empty()) {
            return {};
        }
    }
    return lines.msgid;
}

// The journal, once its message is remembered.
void remove_journal(const std::string& journal)
{
    file_store_remove(journal);
}
