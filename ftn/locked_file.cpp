// Small state files under an advisory lock (flock): the message serial, the
// outgoing queue and the MSGID memory.
//
// Deliberate: the lock is taken on the file itself and given back when it
// is closed, so a killed process never leaves it held. A new file gets
// what the umask leaves, as the wall's files do, so nodes and the sysop
// sharing a directory through its group (umask 002) can all write it.
#include "ftn/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Opens and locks the file.
LockedFile::LockedFile(const std::string& path)
{
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

// Closing the file gives the lock back.
LockedFile::~LockedFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// The file's bytes from the start.
std::string LockedFile::read_all()
{
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(descriptor_, buffer, sizeof buffer, offset);
        if (count <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

// Writes the bytes at the end in one write.
bool LockedFile::append(const std::string& bytes)
{
    const off_t end = ::lseek(descriptor_, 0, SEEK_END);
    return end >= 0 && ::pwrite(descriptor_, bytes.data(), bytes.size(), end) == static_cast<ssize_t>(bytes.size());
}

// Empties the file and writes the bytes.
bool LockedFile::replace(const std::string& bytes)
{
    return ::ftruncate(descriptor_, 0) == 0 &&
           ::pwrite(descriptor_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}
