// DOS file services on the host file system.
//
// Names are DOS names: "\" and "/" both separate directories, and a component
// that does not exist with its exact name is looked up without regard to case
// ("DOOR.SYS" finds door.sys). New files get the name as given.
//
// Text files follow the DOS rules: lines are written with CR LF; a line read
// ends at CR (an LF right after it is skipped) or at a lone LF, and is cut to
// 255 characters; Ctrl-Z or the end of the data ends the file, after which
// empty lines are read. A file is read in blocks as it is used, and as it
// was when it was opened: what another node appends meanwhile is not read.
// A line written to a file opened for appending or
// writing reaches the file in one write of the whole line with its CR LF, so
// nodes sharing a file never tear each other's lines, and a line the disk
// cannot take whole is taken back out of the file before the error is
// raised.
//
// A created file is a new file put in the place of the old one at once: a
// process still writing to the old file (another node's dialogue) writes to
// the old one, never into the new. A file created replacing is written
// beside its name and moved into place when it is closed; until then, and
// for good when it is never closed, the old file stays as it was.
//
// A failing operation raises a run-time error with the exit report's number
// (2 file not found, 3 path not found, 5 access denied, 100 read past end,
// 101 write error, 104 not open for input, 105 not open for output, ...); the
// try_ forms answer that number instead (0 for success) and note the failure
// (dos_errors.h). The error address is the place of the operation's caller,
// so that every failing call in the programs has an address of its own. The
// error carries the operation, the host path and the host's reason; a file
// used after its open failed carries why the open failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/file_replacement.h"
#include "platform/process/process.h"

// The host path for a DOS name, found without regard to case where the exact
// name does not exist; unchanged components where nothing matches.
std::string resolve_dos_path(std::string_view dos_name);

// A text file variable: closed until opened; a read from a file not open for
// input is error 104, a write to one not open for output error 105.
struct TextFile {
    enum class Mode { CLOSED, INPUT, OUTPUT };
    Mode mode = Mode::CLOSED;
    int descriptor = -1;
    std::string name;
    std::string host_path;      // the host file behind the name, for failure notes
    std::string open_failure;   // why the last open failed, for a later use of the closed file
    std::string input;          // the block of the file being read
    std::size_t position = 0;   // next byte of that block
    std::uint64_t next_block = 0;  // file offset of the block after it
    std::uint64_t end = 0;         // where the data ended when the file was opened
    bool end_mark_read = false;    // a Ctrl-Z was met: nothing after it is read
    std::string pending;        // output not yet written (part of a line)
    ReplacementFile replacement;  // a created file until it is in its place

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();                // closes without raising
};

// Must exist.
void text_open_read(TextFile& file, std::string_view name,
                    SourcePlace where = SourcePlace::current());
// Must exist; cuts a Ctrl-Z in the last 128 bytes.
void text_open_append(TextFile& file, std::string_view name,
                      SourcePlace where = SourcePlace::current());
// Empty, in place of any file of that name from now on.
void text_create(TextFile& file, std::string_view name, SourcePlace where = SourcePlace::current());
// Empty, written beside any file of that name and put in its place at close.
void text_create_replacing(TextFile& file, std::string_view name,
                           SourcePlace where = SourcePlace::current());
int text_try_open_read(TextFile& file, std::string_view name);
int text_try_open_append(TextFile& file, std::string_view name);
int text_try_create(TextFile& file, std::string_view name);
int text_try_create_replacing(TextFile& file, std::string_view name);
// Ends the line with CR LF and writes it whole or not at all; 0 or the DOS
// error number, with errno the host's reason.
int text_try_write_line(TextFile& file, std::string_view text);

// At most 255 characters.
std::string text_read_line(TextFile& file, SourcePlace where = SourcePlace::current());
// The same into line, whose storage a reader of many lines keeps from one
// line to the next.
void text_read_line(TextFile& file, std::string& line, SourcePlace where = SourcePlace::current());
// The next character and the end of the data, with the mode checked and the
// next block read where the one read is used up.
char text_read_char_checked(TextFile& file, SourcePlace where);
bool text_eof_checked(TextFile& file, SourcePlace where);
// The same; a file display asks both for every byte, so the common answer, a
// byte still in the block read, is inline.
inline char text_read_char(TextFile& file, SourcePlace where = SourcePlace::current())
{
    if (file.mode == TextFile::Mode::INPUT && file.position < file.input.size())
        return file.input[file.position++];
    return text_read_char_checked(file, where);
}
inline bool text_eof(TextFile& file, SourcePlace where = SourcePlace::current())
{
    if (file.mode == TextFile::Mode::INPUT && file.position < file.input.size())
        return false;
    return text_eof_checked(file, where);
}
void text_write(TextFile& file, std::string_view text, SourcePlace where = SourcePlace::current());
void text_write_line(TextFile& file, std::string_view text = {},
                     SourcePlace where = SourcePlace::current());
// Everything written is on the disk.
void text_close(TextFile& file, SourcePlace where = SourcePlace::current());

// A file of fixed records (PCBOARD.SYS).
struct RecordFile {
    int descriptor = -1;
    std::string host_path;
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();
};
int record_try_open_read(RecordFile& file, std::string_view name);
// Reads size bytes; a shorter rest of the file is run-time error 100.
void record_read(RecordFile& file, std::uint8_t* buffer, std::size_t size,
                 SourcePlace where = SourcePlace::current());
void record_close(RecordFile& file, SourcePlace where = SourcePlace::current());

// Directory search: true when an entry matches the name (wildcards * and ?
// in its last component) and the attribute mask (3Fh: any entry, directories
// and read-only files included); false on any error.
constexpr std::uint8_t DOS_ATTRIBUTE_ANY = 0x3F;
bool dos_find_first(std::string_view name, std::uint8_t attribute_mask);

// The text with a..z in upper case, as DOS compares names and answers;
// everything else, and the length, kept.
std::string upper_case_text(std::string_view text);
// Whether the file can be opened for reading; it is closed again at once.
bool file_readable(std::string_view file_name);

// A path split into directory (with its trailing "\" or ":"), base name and
// extension (with its "."); joining the three gives the path again.
struct PathParts {
    std::string directory;
    std::string name;
    std::string extension;
};
PathParts split_path(std::string_view path);
