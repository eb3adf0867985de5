// The advisory lock on the shared wall files: flock(2) on the file itself.
//
// Deliberate choices:
// - flock, not fcntl locks: an fcntl lock belongs to the process and goes
//   away when any descriptor of the file is closed, which the door's own
//   file variables would do behind the lock's back.
// - A rewrite replaces the file while holding the lock on the old one, so a
//   writer that was waiting checks, once it holds the lock, that the name
//   still names the locked file, and otherwise locks the new one.
// - The wait has no time limit: the lock is only ever held for one append or
//   one rewrite, never while anybody waits for a caller.
#include "platform/dos/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos_errors.h"
#include "platform/dos/file_store.h"

namespace {

// Whether the descriptor and the host path are the same file.
bool names_same_file(int descriptor, const std::string& path)
{
    struct stat open_file;
    struct stat named_file;
    return file_store_status(descriptor, open_file) == 0 &&
           file_store_path_status(path, named_file) == 0 &&
           open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// Waits for the exclusive lock on the descriptor; 0 or the DOS error number.
int wait_for_lock(int descriptor, const std::string& path)
{
    while (file_store_lock(descriptor) != 0)
        if (errno != EINTR)
            return note_file_failure(FileOperation::LOCKING, path, errno);
    return 0;
}

}  // namespace

// Releases a lock still held.
FileLock::~FileLock()
{
    file_unlock(*this);
}

// Locks the file the name names once the lock is held.
int file_lock_try(FileLock& lock, std::string_view name)
{
    file_unlock(lock);
    const std::string path = resolve_dos_path(name);
    for (;;) {
        int descriptor = file_store_open(path, O_RDONLY);
        if (descriptor < 0)
            return note_file_failure(FileOperation::LOCKING, path, errno);
        if (int error = wait_for_lock(descriptor, path); error != 0) {
            file_store_close(descriptor);
            return error;
        }
        if (names_same_file(descriptor, path)) {
            lock.descriptor = descriptor;
            return 0;
        }
        file_store_close(descriptor);
    }
}

// Releases the lock (closing its descriptor releases it).
void file_unlock(FileLock& lock)
{
    if (lock.descriptor >= 0)
        file_store_close(lock.descriptor);
    lock.descriptor = -1;
}

// Opens the name again for appending when it names another file now.
int text_try_follow_replacement(TextFile& file, MissingName missing)
{
    if (file.mode != TextFile::Mode::OUTPUT)
        return 0;
    const std::string path = resolve_dos_path(file.name);
    if (names_same_file(file.descriptor, path))
        return 0;
    int descriptor = file_store_open(path, O_WRONLY | O_APPEND);
    if (descriptor < 0 && errno == ENOENT && missing == MissingName::KEEP_OPEN_FILE)
        return 0;
    if (descriptor < 0)
        return note_file_failure(FileOperation::APPENDING, path, errno);
    close_descriptor(file.descriptor);
    file.descriptor = descriptor;
    file.host_path = path;
    return 0;
}
