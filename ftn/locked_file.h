// A small state file opened and held under an exclusive advisory lock for
// the length of one operation, so that nodes and the wall tool taking turns
// at it never see each other's half-done work.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

class LockedFile {
public:
    // Opens (creating when missing) and locks; is_open() tells whether it did.
    explicit LockedFile(const std::string& path);
    ~LockedFile();  // unlocks and closes
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    std::string read_all();                       // the whole file
    bool append(const std::string& bytes);        // one write at the end
    bool replace(const std::string& bytes);       // the file becomes the bytes
    // The last failure for the sysop ("appending to PATH: REASON"), or empty.
    const std::string& failure() const { return failure_; }

private:
    bool fail(std::string_view operation);
    bool write_at(std::string_view operation, const std::string& bytes, off_t offset);

    std::string path_;
    std::string failure_;
    int descriptor_ = -1;
};
