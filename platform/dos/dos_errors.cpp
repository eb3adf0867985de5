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
#include "platform/dos/dos_errors.h"

#include <array>
#include <cerrno>

#include "platform/dos/file_store.h"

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

}  // namespace

// The DOS error number for a host errno.
int dos_error_number(int host_errno, HostOperation operation)
{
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
