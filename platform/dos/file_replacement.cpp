// A new copy of a file written beside it and renamed over it.
//
// Deliberate choices:
// - The copy's name carries the process id, so two programs rewriting the
//   same file at once (two doors renewing one web page) never write into one
//   copy; the last rename wins and both copies were whole.
// - The copy is synced before the rename: after a crash the name holds the
//   old file or the whole new one.
// - The copy takes the permissions of the file it replaces (0644 for a new
//   file), so a web server that could read the page still can.
#include "platform/dos/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr mode_t NEW_FILE_PERMISSIONS = 0644;

// The permissions of the file at the path, or those of a new file.
mode_t permissions_of(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return NEW_FILE_PERMISSIONS;
    return status.st_mode & 07777;
}

// Closes and removes an unfinished copy.
void discard(ReplacementFile& file)
{
    if (file.descriptor >= 0) {
        close(file.descriptor);
        unlink(file.new_copy.c_str());
    }
    file.descriptor = -1;
}

}  // namespace

// Removes a copy that was never moved into place.
ReplacementFile::~ReplacementFile()
{
    discard(*this);
}

// Creates the copy beside the named file.
int replacement_try_open(ReplacementFile& file, std::string_view name)
{
    discard(file);
    file.target = resolve_dos_path(name);
    file.new_copy = file.target + "." + std::to_string(getpid()) + ".new";
    const mode_t permissions = permissions_of(file.target);
    int descriptor =
        open(file.new_copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (descriptor < 0)
        return dos_error_number(errno, HostOperation::OPEN);
    fchmod(descriptor, permissions);  // the umask may have narrowed them
    file.descriptor = descriptor;
    return 0;
}

// Adds data to the copy.
int replacement_try_write(ReplacementFile& file, std::string_view data)
{
    return write_all(file.descriptor, data);
}

// Syncs the copy and renames it over the file.
int replacement_try_commit(ReplacementFile& file)
{
    if (fsync(file.descriptor) != 0) {
        int error = dos_error_number(errno, HostOperation::WRITE);
        discard(file);
        return error;
    }
    if (int error = close_descriptor(file.descriptor); error != 0) {
        file.descriptor = -1;
        unlink(file.new_copy.c_str());
        return error;
    }
    file.descriptor = -1;
    if (rename(file.new_copy.c_str(), file.target.c_str()) != 0) {
        int error = dos_error_number(errno, HostOperation::WRITE);
        unlink(file.new_copy.c_str());
        return error;
    }
    return 0;
}
