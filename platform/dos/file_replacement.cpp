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
#include "platform/dos/file_store.h"

namespace {

constexpr mode_t NEW_FILE_PERMISSIONS = 0644;

// The permissions of the file at the path, or those of a new file.
mode_t permissions_of(const std::string& path)
{
    struct stat status;
    if (file_store_path_status(path, status) != 0)
        return NEW_FILE_PERMISSIONS;
    return status.st_mode & 07777;
}

// Closes and removes an unfinished copy.
void discard(ReplacementFile& file)
{
    if (file.descriptor >= 0) {
        file_store_close(file.descriptor);
        file_store_remove(file.new_copy);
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
    int descriptor = file_store_open(file.new_copy, O_WRONLY | O_CREAT | O_TRUNC);
    if (descriptor < 0)
        return dos_error_number(errno, HostOperation::OPEN);
    file_store_set_permissions(descriptor, permissions);  // whatever the umask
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
    if (file_store_sync(file.descriptor) != 0) {
        int error = dos_error_number(errno, HostOperation::WRITE);
        discard(file);
        return error;
    }
    if (int error = close_descriptor(file.descriptor); error != 0) {
        file.descriptor = -1;
        file_store_remove(file.new_copy);
        return error;
    }
    file.descriptor = -1;
    if (file_store_rename(file.new_copy, file.target) != 0) {
        int error = dos_error_number(errno, HostOperation::WRITE);
        file_store_remove(file.new_copy);
        return error;
    }
    return 0;
}
