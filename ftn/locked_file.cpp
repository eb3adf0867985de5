// Small state files under an advisory lock (flock): the message serial, the
// outgoing queue and the MSGID memory.
//
// Deliberate: the lock is taken on the file itself and given back when it
// is closed, so a killed process never leaves it held. A new file gets
// what the umask leaves, as the wall's files do, so nodes and the sysop
// sharing a directory through its group (umask 002) can all write it.
#include "ftn/locked_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/process/sysop_message.h"

// Opens and locks the file.
LockedFile::LockedFile(const std::string& path) : path_(path)
{
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        fail("opening");
    } else if (::flock(descriptor_, LOCK_EX) != 0) {
        fail("locking");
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
    if (end < 0) {
        return fail("appending to");
    }
    return write_at("appending to", bytes, end);
}

// Empties the file and writes the bytes.
bool LockedFile::replace(const std::string& bytes)
{
    if (::ftruncate(descriptor_, 0) != 0) {
        return fail("writing");
    }
    return write_at("writing", bytes, 0);
}

// Notes the operation that failed with the host's reason; false.
bool LockedFile::fail(std::string_view operation)
{
    failure_ = file_failure_text(operation, path_, errno);
    return false;
}

// Writes the bytes at the offset in one write; a short write without an
// error number is named as such.
bool LockedFile::write_at(std::string_view operation, const std::string& bytes, off_t offset)
{
    const ssize_t written = ::pwrite(descriptor_, bytes.data(), bytes.size(), offset);
    if (written < 0) {
        return fail(operation);
    }
    if (static_cast<std::size_t>(written) != bytes.size()) {
        failure_ = file_failure_text(operation, path_, "short write");
        return false;
    }
    return true;
}
