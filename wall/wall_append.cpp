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
// appended whole, one write each.
#include "wall/wall_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"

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

// The size of the file, or -1 when it does not exist.
long long file_size(const std::string& dos_name)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(resolve_dos_path(dos_name), error);
    return error ? -1 : static_cast<long long>(size);
}

// The file's bytes from the offset on.
std::string file_tail(const std::string& dos_name, long long offset)
{
    std::ifstream file(resolve_dos_path(dos_name), std::ios::binary);
    file.seekg(offset);
    std::ostringstream tail;
    tail << file.rdbuf();
    return tail.str();
}

// Writes one line with its line end at the end of the file in one write; a
// write that fails part way is taken back, so the file keeps only whole
// lines (the wall lock keeps every other writer out meanwhile).
bool append_whole_line(int descriptor, const std::string& line)
{
    const std::string bytes = line + std::string(LINE_END);
    const off_t before = ::lseek(descriptor, 0, SEEK_END);
    if (before >= 0 && ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
        return true;
    }
    if (before >= 0) {
        [[maybe_unused]] const int taken_back = ::ftruncate(descriptor, before);
    }
    return false;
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
        journal_size < 0 ? all_lines : missing_lines(file_tail(dos_name, journal_size), all_lines);
    TextFile file;
    if (text_try_open_append(file, dos_name) != 0) {
        return dos_name + ": cannot be opened for appending";
    }
    for (const std::string& line : lines) {
        if (!append_whole_line(file.descriptor, line)) {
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
    const std::string temporary = journal + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, journal, error);
    return !error;
}

// A journal read back; false when it is not whole (a kill while it was
// being written leaves only its temporary file, so this is damage).
bool read_journal(const std::string& journal, MessageLines& lines, std::array<long long, 3>& sizes)
{
    std::ifstream file(journal, std::ios::binary);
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
    std::error_code missing;
    if (!std::filesystem::exists(journal, missing)) {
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
    std::error_code error;
    std::filesystem::remove(journal, error);
}
