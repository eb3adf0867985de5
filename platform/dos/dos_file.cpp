// Text files with the DOS line rules, on the descriptors of the file store.
//
// Deliberate choices:
// - A file opened for reading is read in blocks of 64 KB as it is used, so
//   showing a wall of any size takes one block of memory. Reading stops at
//   the end the data had at the open: the size then, or a Ctrl-Z among its
//   last 128 bytes (where an appender cuts its end mark). So a file another
//   node appends to while it is read is read as it was when opened; the
//   descriptor stays open, so a wall replaced by a new copy meanwhile is
//   read from the old one. A Ctrl-Z earlier in the file ends it too.
// - Output is gathered until a line ends and then written in one write(2) on
//   a descriptor opened with O_APPEND (a created file too), so lines from
//   several nodes never tear or overwrite each other. A partial line left at
//   close, or when the variable goes away, is written as it is.
// - A write the disk cannot take whole is taken back: the file is cut where
//   the write began, but only while nothing follows it, so a line another
//   node appended meanwhile is never touched.
// - A created file is made beside its name and renamed onto it: the old
//   file's descriptors, held by another node, keep writing to the old file.
//   Only regular files are replaced so: a device (/dev/null, a printer) is
//   opened and emptied in place, as before.
//   It takes the old file's permissions, and a symbolic link is followed to
//   the file it names. A file created replacing is renamed at close only,
//   after its data is synced, so a crash never leaves it half written.
// - Closing a file that is not open is error 103 "File not open", as DOS
//   programs report it.
// - close writes what is gathered and closes; it does not fsync: what is
//   written is in the file for every process, which is what callers rely on.
#include "platform/dos/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/dos/file_store.h"
#include "platform/process/process.h"

namespace {

constexpr char CONTROL_Z = '\x1A';
constexpr char CARRIAGE_RETURN = '\r';
constexpr char LINE_FEED = '\n';
constexpr std::string_view LINE_END = "\r\n";
constexpr std::size_t MAX_LINE_LENGTH = 255;
constexpr std::size_t END_MARK_WINDOW = 128;
constexpr std::size_t READ_BLOCK_SIZE = 65536;

constexpr int FILE_NOT_OPEN = 103;
constexpr int FILE_NOT_OPEN_FOR_INPUT = 104;
constexpr int FILE_NOT_OPEN_FOR_OUTPUT = 105;

// Notes why an open failed and keeps it with the file; the DOS error number.
int note_open_failure(TextFile& file, FileOperation operation, int host_errno)
{
    int error = note_file_failure(operation, file.host_path, host_errno);
    file.open_failure = last_file_failure();
    return error;
}

// Cuts off the last written bytes of an append when nothing follows them;
// true when they are gone.
bool take_back(int descriptor, std::size_t written)
{
    off_t end_of_write = file_store_seek(descriptor, 0, SEEK_CUR);
    struct stat status;
    if (written == 0 || end_of_write < static_cast<off_t>(written) ||
        file_store_status(descriptor, status) != 0 || status.st_size != end_of_write)
        return written == 0;
    return file_store_truncate(descriptor, end_of_write - static_cast<off_t>(written)) == 0;
}

// Writes what is gathered, whole or not at all; 0 or the DOS error number.
int write_pending(TextFile& file)
{
    if (file.pending.empty())
        return 0;
    std::size_t written = 0;
    int error = write_all(file.descriptor, file.pending, &written);
    if (error != 0) {
        const int host_errno = errno;
        take_back(file.descriptor, written);
        note_file_failure(FileOperation::WRITING, file.host_path, host_errno);
        errno = host_errno;
    }
    file.pending.clear();
    return error;
}

// Closes the file, writing what is gathered; a file written beside its name
// is dropped unless keep, then moved into place. 0 or the first error.
int close_file(TextFile& file, bool keep = false)
{
    int error = 0;
    if (file.mode == TextFile::Mode::OUTPUT)
        error = write_pending(file);
    if (file.replacement.descriptor >= 0) {
        if (keep && error == 0)
            error = replacement_try_commit(file.replacement);
        else
            replacement_discard(file.replacement);
        file.descriptor = -1;
    }
    if (file.descriptor >= 0) {
        int close_error = close_descriptor(file.descriptor);
        if (close_error != 0 && error == 0)
            error = note_file_failure(FileOperation::CLOSING, file.host_path, errno);
    }
    file.mode = TextFile::Mode::CLOSED;
    file.descriptor = -1;
    file.input.clear();
    file.input.shrink_to_fit();
    file.position = 0;
    file.next_block = 0;
    file.end = 0;
    file.end_mark_read = false;
    file.pending.clear();
    return error;
}

// Opens the host file behind the file's DOS name for the operation; the
// descriptor, or -1 and the DOS error number in error, the failure noted
// and kept with the file.
int open_host_file(TextFile& file, std::string_view name, int flags, FileOperation operation,
                   int& error)
{
    file.name = std::string(name);
    file.host_path = resolve_dos_path(name);
    int descriptor = file_store_open(file.host_path, flags);
    if (descriptor < 0)
        error = note_open_failure(file, operation, errno);
    return descriptor;
}

// Makes the file ready for output on an open descriptor.
void start_output(TextFile& file, int descriptor)
{
    file.mode = TextFile::Mode::OUTPUT;
    file.descriptor = descriptor;
    file.open_failure.clear();
}

// The end of the data: the file's size, or its first Ctrl-Z among the last
// 128 bytes; 0 or the DOS error number.
int data_end(int descriptor, const std::string& host_path, off_t& end)
{
    struct stat status;
    if (file_store_status(descriptor, status) != 0)
        return note_file_failure(FileOperation::READING, host_path, errno);
    off_t window = std::min<off_t>(status.st_size, END_MARK_WINDOW);
    off_t window_start = status.st_size - window;
    char tail[END_MARK_WINDOW];
    ssize_t count =
        file_store_read_at(descriptor, tail, static_cast<std::size_t>(window), window_start);
    if (count < 0)
        return note_file_failure(FileOperation::READING, host_path, errno);
    std::string_view tail_text(tail, static_cast<std::size_t>(count));
    std::size_t mark = tail_text.find(CONTROL_Z);
    end = mark == std::string_view::npos ? status.st_size : window_start + static_cast<off_t>(mark);
    return 0;
}

// Cuts the file at the first Ctrl-Z among its last 128 bytes.
int cut_end_mark(int descriptor, const std::string& host_path)
{
    struct stat status;
    if (file_store_status(descriptor, status) != 0)
        return note_file_failure(FileOperation::READING, host_path, errno);
    off_t end = 0;
    if (int error = data_end(descriptor, host_path, end); error != 0)
        return error;
    if (end < status.st_size && file_store_truncate(descriptor, end) != 0)
        return note_file_failure(FileOperation::WRITING, host_path, errno);
    return 0;
}

// Reads the next block of the data into the input; false at the end of the
// data. A read error is a run-time error at the caller's place.
bool read_next_block(TextFile& file, SourcePlace where)
{
    if (file.end_mark_read || file.next_block >= file.end)
        return false;
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(READ_BLOCK_SIZE, file.end - file.next_block));
    file.input.resize(size);
    ssize_t count = file_store_read_at(file.descriptor, file.input.data(), size,
                                       static_cast<off_t>(file.next_block));
    if (count < 0)
        raise_file_error(note_file_failure(FileOperation::READING, file.host_path, errno), where);
    file.input.resize(static_cast<std::size_t>(count));
    file.position = 0;
    file.next_block = count == 0 ? file.end : file.next_block + static_cast<std::uint64_t>(count);
    std::size_t mark = file.input.find(CONTROL_Z);
    if (mark != std::string::npos) {
        file.input.resize(mark);
        file.end_mark_read = true;
    }
    return !file.input.empty();
}

// Makes the next block the input when the current one is used up; false at
// the end of the data. Inline, as it runs for every byte read.
inline bool fill_input(TextFile& file, SourcePlace where)
{
    return file.position < file.input.size() || read_next_block(file, where);
}

// A run-time error at the caller's place unless the file is open in that
// mode; it carries why the file's last open failed.
void require_mode(const TextFile& file, TextFile::Mode mode, int error, SourcePlace where)
{
    if (file.mode != mode)
        raise_runtime_error(error, file.open_failure, where);
}

// A run-time error at the caller's place for a non-zero DOS error number,
// with the failure the operation noted.
void raise_on_error(int error, SourcePlace where)
{
    if (error != 0)
        raise_file_error(error, where);
}

}  // namespace

// Closes the file without raising.
TextFile::~TextFile()
{
    close_file(*this);
}

// Opens an existing file for reading; 0 or the DOS error number.
int text_try_open_read(TextFile& file, std::string_view name)
{
    close_file(file);
    int error = 0;
    int descriptor = open_host_file(file, name, O_RDONLY, FileOperation::OPENING, error);
    if (descriptor < 0)
        return error;
    off_t end = 0;
    if (error = data_end(descriptor, file.host_path, end); error != 0) {
        close_descriptor(descriptor);
        file.open_failure = last_file_failure();
        return error;
    }
    file.mode = TextFile::Mode::INPUT;
    file.descriptor = descriptor;
    file.open_failure.clear();
    file.end = static_cast<std::uint64_t>(end);
    return 0;
}

// Opens an existing file for appending, cutting its end-of-file mark.
int text_try_open_append(TextFile& file, std::string_view name)
{
    close_file(file);
    int error = 0;
    int descriptor = open_host_file(file, name, O_RDWR | O_APPEND, FileOperation::APPENDING, error);
    if (descriptor < 0)
        return error;
    if (error = cut_end_mark(descriptor, file.host_path); error != 0) {
        close_descriptor(descriptor);
        file.open_failure = last_file_failure();
        return error;
    }
    start_output(file, descriptor);
    return 0;
}

// Creates an empty file and puts it in the place of any file of that name.
int text_try_create(TextFile& file, std::string_view name)
{
    if (int error = text_try_create_replacing(file, name); error != 0)
        return error;
    if (file.replacement.descriptor < 0)
        return 0;
    if (int error = replacement_try_place(file.replacement, file.descriptor); error != 0) {
        file.descriptor = -1;
        close_file(file);
        file.open_failure = last_file_failure();
        return error;
    }
    return 0;
}

// Creates an empty file beside any file of that name, moved onto it at close;
// a device or other special file is opened and emptied in place.
int text_try_create_replacing(TextFile& file, std::string_view name)
{
    close_file(file);
    std::string path = replacement_target(name);
    struct stat status;
    if (file_store_path_status(path, status) == 0 && !S_ISREG(status.st_mode)) {
        int error = 0;
        int descriptor = open_host_file(file, name, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND,
                                        FileOperation::CREATING, error);
        if (descriptor < 0)
            return error;
        start_output(file, descriptor);
        return 0;
    }
    file.name = std::string(name);
    file.host_path = path;
    if (int error = replacement_try_open_path(file.replacement, path); error != 0) {
        file.open_failure = last_file_failure();
        return error;
    }
    start_output(file, file.replacement.descriptor);
    return 0;
}

// Opens an existing file for reading; a failure is a run-time error.
void text_open_read(TextFile& file, std::string_view name, SourcePlace where)
{
    raise_on_error(text_try_open_read(file, name), where);
}

// Opens an existing file for appending; a failure is a run-time error.
void text_open_append(TextFile& file, std::string_view name, SourcePlace where)
{
    raise_on_error(text_try_open_append(file, name), where);
}

// Creates a file; a failure is a run-time error.
void text_create(TextFile& file, std::string_view name, SourcePlace where)
{
    raise_on_error(text_try_create(file, name), where);
}

// Creates a file beside its name; a failure is a run-time error.
void text_create_replacing(TextFile& file, std::string_view name, SourcePlace where)
{
    raise_on_error(text_try_create_replacing(file, name), where);
}

// The next line: up to CR (with an LF after it), a lone LF or the end of
// the data, cut to 255 characters; empty at the end of the file. The block
// is searched for the line's end, and the line taken from it in one piece.
std::string text_read_line(TextFile& file, SourcePlace where)
{
    std::string line;
    text_read_line(file, line, where);
    return line;
}

// The next line into line, as above.
void text_read_line(TextFile& file, std::string& line, SourcePlace where)
{
    require_mode(file, TextFile::Mode::INPUT, FILE_NOT_OPEN_FOR_INPUT, where);
    line.clear();
    while (fill_input(file, where)) {
        std::string_view block = std::string_view(file.input).substr(file.position);
        auto line_break = std::find_if(block.begin(), block.end(), [](char character) {
            return character == CARRIAGE_RETURN || character == LINE_FEED;
        });
        std::string_view text = block.substr(0, static_cast<std::size_t>(line_break - block.begin()));
        line.append(text.substr(0, MAX_LINE_LENGTH - line.size()));
        file.position += text.size();
        if (line_break == block.end())
            continue;
        char ending = file.input[file.position++];
        if (ending == CARRIAGE_RETURN && fill_input(file, where) && file.input[file.position] == LINE_FEED)
            ++file.position;
        break;
    }
}

// The next byte; Ctrl-Z at the end of the file.
char text_read_char_checked(TextFile& file, SourcePlace where)
{
    require_mode(file, TextFile::Mode::INPUT, FILE_NOT_OPEN_FOR_INPUT, where);
    if (!fill_input(file, where))
        return CONTROL_Z;
    return file.input[file.position++];
}

// True at the end of the data (or its Ctrl-Z).
bool text_eof_checked(TextFile& file, SourcePlace where)
{
    require_mode(file, TextFile::Mode::INPUT, FILE_NOT_OPEN_FOR_INPUT, where);
    return !fill_input(file, where);
}

// Adds text to the line being written.
void text_write(TextFile& file, std::string_view text, SourcePlace where)
{
    require_mode(file, TextFile::Mode::OUTPUT, FILE_NOT_OPEN_FOR_OUTPUT, where);
    file.pending += text;
}

// Ends the line with CR LF and writes it in one piece.
void text_write_line(TextFile& file, std::string_view text, SourcePlace where)
{
    require_mode(file, TextFile::Mode::OUTPUT, FILE_NOT_OPEN_FOR_OUTPUT, where);
    raise_on_error(text_try_write_line(file, text), where);
}

// The same, answering the error; the file must be open for output.
int text_try_write_line(TextFile& file, std::string_view text)
{
    file.pending += text;
    file.pending += LINE_END;
    return write_pending(file);
}

// Closes the file; what was written is in it.
void text_close(TextFile& file, SourcePlace where)
{
    if (file.mode == TextFile::Mode::CLOSED)
        raise_runtime_error(FILE_NOT_OPEN, file.open_failure, where);
    raise_on_error(close_file(file, true), where);
}

// The text with a..z in upper case; everything else, and the length, kept.
std::string upper_case_text(std::string_view text)
{
    std::string result(text.size(), '\0');
    std::transform(text.begin(), text.end(), result.data(), [](char character) {
        return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    });
    return result;
}

// Whether the file can be opened for reading; it is closed again at once.
bool file_readable(std::string_view file_name)
{
    TextFile file;
    if (text_try_open_read(file, file_name) != 0)
        return false;
    text_close(file);
    return true;
}
