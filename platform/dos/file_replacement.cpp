// A new copy of a file written beside it and renamed over it.
//
// Deliberate choices:
// - The copy's name carries the process id, so two programs rewriting the
//   same file at once (two doors renewing one web page) never write into one
//   copy; the last rename wins and both copies were whole. A file whose
//   every writer holds a lock may use one fixed name instead, so that the
//   copy of a killed writer is taken over by the next, not left behind.
// - The copy is synced before the rename: after a crash the name holds the
//   old file or the whole new one.
// - The copy takes the owner, the group and the permissions of the file it
//   replaces, as far as the process may give them (root any owner, another
//   user a group of his own), so a web server that could read the page
//   still can, and a wall the sysop rewrites with sudo stays the BBS's
//   user's. The owner is set first, as a change of owner clears the set-id
//   bits. A new file gets what the umask leaves, and the group the
//   directory gives its new files (its own, when it is setgid), as any
//   created file.
// - A symbolic link is followed: the file it names is replaced and the link
//   stays.
// - A copy left under the name by a killed writer is removed before the
//   copy is made: the copy is always a new file, with nothing of the old
//   one's (its extended attributes, other links to it) carried on.
#include "platform/dos/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_store.h"

namespace {

constexpr mode_t ALL_PERMISSIONS = 07777;
constexpr const char* NEW_COPY_SUFFIX = ".new";

// Creates the copy of the name beside the file at the path.
int open_copy(ReplacementFile& file, const std::string& target, std::string new_copy)
{
    replacement_discard(file);
    file.target = target;
    file.new_copy = std::move(new_copy);
    file_store_remove(file.new_copy);
    int descriptor = file_store_open(file.new_copy, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND);
    if (descriptor < 0)
        return note_file_failure(FileOperation::CREATING, target, errno);
    struct stat old_file;
    if (file_store_path_status(target, old_file) == 0) {
        if (file_store_set_owner(descriptor, old_file.st_uid, old_file.st_gid) != 0)
            file_store_set_owner(descriptor, static_cast<uid_t>(-1), old_file.st_gid);
        file_store_set_permissions(descriptor, old_file.st_mode & ALL_PERMISSIONS);
    }
    file.descriptor = descriptor;
    return 0;
}

}  // namespace

// Removes a copy that was never moved into place.
ReplacementFile::~ReplacementFile()
{
    replacement_discard(*this);
}

// The link's target, or the path.
std::string replacement_target(std::string_view name)
{
    std::string path = resolve_dos_path(name);
    struct stat status;
    if (file_store_link_status(path, status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* target = realpath(path.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    }
    return path;
}

// Creates the copy beside the file at the path, named for this process.
int replacement_try_open_path(ReplacementFile& file, const std::string& target)
{
    return open_copy(file, target, target + "." + std::to_string(getpid()) + NEW_COPY_SUFFIX);
}

// Creates the copy under the one name every writer of the file uses.
int replacement_try_open_path_under_lock(ReplacementFile& file, const std::string& target)
{
    return open_copy(file, target, target + NEW_COPY_SUFFIX);
}

// Creates the copy beside the file the name stands for.
int replacement_try_open(ReplacementFile& file, std::string_view name)
{
    return replacement_try_open_path(file, replacement_target(name));
}

// Adds data to the copy.
int replacement_try_write(ReplacementFile& file, std::string_view data)
{
    const int error = write_all(file.descriptor, data);
    if (error != 0)
        note_file_failure(FileOperation::WRITING, file.target, errno);
    return error;
}

// Syncs the copy, closes it and renames it over the file.
int replacement_try_commit(ReplacementFile& file)
{
    if (file_store_sync(file.descriptor) != 0) {
        int error = note_file_failure(FileOperation::WRITING, file.target, errno);
        replacement_discard(file);
        return error;
    }
    int error = close_descriptor(file.descriptor);
    file.descriptor = -1;
    if (error != 0) {
        note_file_failure(FileOperation::WRITING, file.target, errno);
        file_store_remove(file.new_copy);
        return error;
    }
    if (file_store_rename(file.new_copy, file.target) != 0) {
        error = note_file_failure(FileOperation::REPLACING, file.target, errno);
        file_store_remove(file.new_copy);
    }
    return error;
}

// Renames the copy over the file now and gives its descriptor away.
int replacement_try_place(ReplacementFile& file, int& descriptor)
{
    if (file_store_rename(file.new_copy, file.target) != 0) {
        int error = note_file_failure(FileOperation::PLACING, file.target, errno);
        replacement_discard(file);
        return error;
    }
    descriptor = file.descriptor;
    file.descriptor = -1;
    return 0;
}

// Closes and removes an unfinished copy.
void replacement_discard(ReplacementFile& file)
{
    if (file.descriptor >= 0) {
        file_store_close(file.descriptor);
        file_store_remove(file.new_copy);
    }
    file.descriptor = -1;
}
