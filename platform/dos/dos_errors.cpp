// Host errors as DOS error numbers, and the read and write loops behind the
// DOS file services.
//
// Deliberate choices in the mapping:
// - EROFS is 150 "Disk is write-protected": a read-only file system is what a
//   write-protected disk was, and the text tells the sysop what to fix; a
//   missing permission (EACCES, EPERM) stays 5 "File access denied".
// - EISDIR is 5, as DOS denies access when a directory is opened as a file.
// - A full disk or quota (ENOSPC, EDQUOT, EFBIG) is 101 "Disk write error".
// - Errors with no DOS counterpart (EIO among them) take the number of the
//   operation: 5 when opening, 100 when reading, 101 when writing.
// - ENOENT at an open is 3 "Path not found" when the directory the file
//   would be in is not there, 2 "File not found" otherwise, as DOS tells
//   them apart.
// - The last failure is one note, used up by the run-time error it explains;
//   every failure turned into a DOS number drops the note before it, so a
//   failure a caller handled itself never explains a later one.
// - A relative path is noted from the current directory, so the sysop is
//   told the file as the host sees it whatever directory the BBS started the
//   program in; an empty name is shown as "", a control byte (a path list
//   read from a binary file) as "?".
#include "platform/dos/dos_errors.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/dos/file_store.h"
#include "platform/dos/plain_text.h"
#include "platform/process/sysop_message.h"

namespace {

struct HostErrorNumber {
    int host_errno;
    int number;
};

constexpr std::array<HostErrorNumber, 14> HOST_ERROR_NUMBERS = {{
    {ENOENT, 2},
    {ENOTDIR, 3},
    {ENAMETOOLONG, 3},
    {ELOOP, 3},
    {EMFILE, 4},
    {ENFILE, 4},
    {EACCES, 5},
    {EPERM, 5},
    {EISDIR, 5},
    {EBADF, 6},
    {ENOSPC, 101},
    {EDQUOT, 101},
    {EFBIG, 101},
    {EROFS, 150},
}};

struct OperationNumber {
    HostOperation operation;
    int number;
};

constexpr std::array<OperationNumber, 3> OPERATION_NUMBERS = {{
    {HostOperation::OPEN, 5},
    {HostOperation::READ, 100},
    {HostOperation::WRITE, 101},
}};

// An operation's words for the sysop and how its errno becomes a DOS number;
// the opens of a path tell a missing directory from a missing file.
struct OperationWords {
    FileOperation operation;
    std::string_view words;
    HostOperation host_operation;
    bool opens_a_path;
};

constexpr std::array<OperationWords, 9> OPERATION_WORDS = {{
    {FileOperation::OPENING, "opening", HostOperation::OPEN, true},
    {FileOperation::APPENDING, "appending to", HostOperation::OPEN, true},
    {FileOperation::CREATING, "creating", HostOperation::OPEN, true},
    {FileOperation::READING, "reading", HostOperation::READ, false},
    {FileOperation::WRITING, "writing to", HostOperation::WRITE, false},
    {FileOperation::CLOSING, "closing", HostOperation::WRITE, false},
    {FileOperation::LOCKING, "locking", HostOperation::OPEN, false},
    {FileOperation::PLACING, "putting in place", HostOperation::OPEN, false},
    {FileOperation::REPLACING, "replacing", HostOperation::WRITE, false},
}};

struct FileFailure {
    int number = 0;
    std::string text;
};

FileFailure last_failure;

constexpr std::size_t READ_CHUNK = 65536;
constexpr int PATH_NOT_FOUND = 3;

// True when the directory part of a host path is no directory.
bool directory_missing(const std::string& host_path)
{
    std::size_t slash = host_path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    return !file_store_is_directory(slash == 0 ? "/" : host_path.substr(0, slash));
}

// The table row of an operation.
const OperationWords& words_of(FileOperation operation)
{
    for (const OperationWords& row : OPERATION_WORDS)
        if (row.operation == operation)
            return row;
    return OPERATION_WORDS.front();
}

// The text with each control byte as "?".
std::string shown_safely(std::string text)
{
    std::replace_if(text.begin(), text.end(), is_control_byte, '?');
    return text;
}

}  // namespace

// The path from the root, safe to show.
std::string full_host_path(std::string_view host_path)
{
    if (host_path.empty())
        return "\"\"";
    if (host_path.front() == '/')
        return shown_safely(std::string(host_path));
    while (host_path.starts_with("./"))
        host_path.remove_prefix(2);
    std::unique_ptr<char, decltype(&std::free)> directory(getcwd(nullptr, 0), &std::free);
    if (directory == nullptr)
        return shown_safely(std::string(host_path));
    std::string full = directory.get();
    if (full.back() != '/')
        full += '/';
    return shown_safely(full + std::string(host_path));
}

// Notes the failure with the host's reason.
int note_file_failure(FileOperation operation, std::string_view host_path, int host_errno)
{
    const OperationWords& row = words_of(operation);
    last_failure.number = row.opens_a_path
                              ? dos_open_error_number(host_errno, std::string(host_path))
                              : dos_error_number(host_errno, row.host_operation);
    last_failure.text = file_failure_text(row.words, full_host_path(host_path), host_errno);
    return last_failure.number;
}

// Notes the failure with a reason of the file services.
int note_file_failure(int number, FileOperation operation, std::string_view host_path,
                      std::string_view reason)
{
    last_failure.number = number;
    last_failure.text = std::string(words_of(operation).words) + " " + full_host_path(host_path) +
                        ": " + std::string(reason);
    return number;
}

// The last failure's text.
const std::string& last_file_failure()
{
    return last_failure.text;
}

// The note, when it explains that number.
std::string take_file_failure(int number)
{
    std::string text = last_failure.number == number ? std::move(last_failure.text) : std::string();
    last_failure = {};
    return text;
}

// Raises the error with the note that explains it.
void raise_file_error(int number, SourcePlace where)
{
    raise_runtime_error(number, take_file_failure(number), where);
}

// The DOS error number for a host errno; the note of an earlier failure is
// dropped.
int dos_error_number(int host_errno, HostOperation operation)
{
    last_failure = {};
    for (const HostErrorNumber& entry : HOST_ERROR_NUMBERS)
        if (entry.host_errno == host_errno)
            return entry.number;
    for (const OperationNumber& entry : OPERATION_NUMBERS)
        if (entry.operation == operation)
            return entry.number;
    return 0;
}

// A failed open: ENOENT split into a missing file and a missing directory.
int dos_open_error_number(int host_errno, const std::string& host_path)
{
    if (host_errno == ENOENT && directory_missing(host_path))
        return PATH_NOT_FOUND;
    return dos_error_number(host_errno, HostOperation::OPEN);
}

// Reads the descriptor to its end.
int read_to_end(int descriptor, std::string& data)
{
    char buffer[READ_CHUNK];
    for (;;) {
        ssize_t count = file_store_read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return 0;
        if (count > 0)
            data.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            return dos_error_number(errno, HostOperation::READ);
    }
}

// Writes all of data.
int write_all(int descriptor, std::string_view data, std::size_t* written)
{
    std::size_t total = 0;
    if (written == nullptr)
        written = &total;
    *written = 0;
    while (!data.empty()) {
        ssize_t count = file_store_write(descriptor, data.data(), data.size());
        if (count > 0) {
            data.remove_prefix(static_cast<std::size_t>(count));
            *written += static_cast<std::size_t>(count);
        } else if (count == 0) {
            errno = ENOSPC;
            return dos_error_number(ENOSPC, HostOperation::WRITE);
        } else if (errno != EINTR) {
            return dos_error_number(errno, HostOperation::WRITE);
        }
    }
    return 0;
}

// Closes the descriptor.
int close_descriptor(int descriptor)
{
    if (file_store_close(descriptor) != 0 && errno != EINTR)
        return dos_error_number(errno, HostOperation::WRITE);
    return 0;
}
