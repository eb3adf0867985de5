// Reading a wall line by line, in blocks.
//
// Deliberate choice: a line longer than LONGEST_LINE comes in pieces that
// are marked as such; no line a door writes is anywhere near that long, so
// a rewrite never matches them and copies them through unchanged.
#include "wall/line_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "wall/wall_error.h"

namespace {

constexpr std::size_t READ_BLOCK = 65536;

// Reads the next block behind what is left of the buffer; false at the end.
bool read_block(LineStream& stream)
{
    stream.buffer.erase(0, stream.position);
    stream.position = 0;
    char block[READ_BLOCK];
    for (;;) {
        const ssize_t count = read(stream.descriptor, block, sizeof block);
        if (count > 0) {
            stream.buffer.append(block, static_cast<std::size_t>(count));
            return true;
        }
        if (count == 0)
            return false;
        if (errno != EINTR)
            check_dos_error(note_file_failure(FileOperation::READING, stream.path, errno),
                            stream.name);
    }
}

// Takes length bytes from the buffer as the line; ends_line when they end
// with the line end (or the file).
void take(LineStream& stream, StreamLine& line, std::size_t length, bool ends_line)
{
    line.bytes.assign(stream.buffer, stream.position, length);
    line.whole = ends_line && !stream.inside_long_line;
    stream.inside_long_line = !ends_line;
    stream.position += length;
}

}  // namespace

// Closes the file.
LineStream::~LineStream()
{
    if (descriptor >= 0)
        close(descriptor);
}

// Opens the wall for reading.
void line_stream_open(LineStream& stream, std::string_view name)
{
    stream.name = std::string(name);
    stream.path = resolve_dos_path(name);
    stream.descriptor = open(stream.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (stream.descriptor < 0)
        check_dos_error(note_file_failure(FileOperation::OPENING, stream.path, errno), name);
}

// The next line, or piece of an overlong one.
bool line_stream_next(LineStream& stream, StreamLine& line)
{
    for (;;) {
        const std::size_t end = stream.buffer.find('\n', stream.position);
        if (end != std::string::npos && end - stream.position < LONGEST_LINE) {
            take(stream, line, end + 1 - stream.position, true);
            return true;
        }
        if (stream.buffer.size() - stream.position >= LONGEST_LINE) {
            take(stream, line, LONGEST_LINE, false);
            return true;
        }
        if (stream.at_end || !read_block(stream)) {
            stream.at_end = true;
            if (stream.position == stream.buffer.size())
                return false;
            take(stream, line, stream.buffer.size() - stream.position, true);
            return true;
        }
    }
}

// The text of a line without its line end and end blanks.
std::string_view line_text(std::string_view bytes)
{
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' '))
        bytes.remove_suffix(1);
    return bytes;
}
