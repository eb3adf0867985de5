// The advisory lock on the shared wall files.
//
// Every writer of a shared file takes the lock, only for the length of one
// append or one rewrite (a new copy moved into place, file_replacement.h), so
// that no line a door adds lands in a copy that a rewrite is replacing.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"

// A held lock: released when the variable goes away.
struct FileLock {
    int descriptor = -1;

    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
};

// Waits for the lock on the file the name names now (a file moved into place
// while waiting is locked in its turn); 0 or the DOS error number.
int file_lock_try(FileLock& lock, std::string_view name);
void file_unlock(FileLock& lock);

// What following a name does when the name names no file at all.
enum class MissingName {
    ERROR,           // the open's DOS error number
    KEEP_OPEN_FILE,  // the file stays open (a log renamed aside by a rotation
                     // whose new file is not there yet)
};

// A file open for output whose name now names another file (a rewrite moved
// its new copy into place, a rotation a new log) is opened again there for
// appending; 0 or the DOS error number. Call it with the lock held.
int text_try_follow_replacement(TextFile& file, MissingName missing = MissingName::ERROR);
