// A new copy of a file, written beside it and moved into its place in one
// rename, so that a reader of the name sees the old file or the new one and
// never half of either.
#pragma once

#include <string>
#include <string_view>

// A new copy of a file, written beside it and moved into its place at once
// by commit; removed when the variable goes away uncommitted.
struct ReplacementFile {
    int descriptor = -1;
    std::string new_copy;   // host path of the copy being written
    std::string target;     // host path it replaces

    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();
};

// Starts the copy beside the named file (which need not exist yet), with
// that file's permissions; 0 or the DOS error number.
int replacement_try_open(ReplacementFile& file, std::string_view name);
int replacement_try_write(ReplacementFile& file, std::string_view data);
// Puts the copy on the disk and moves it into place; 0 or the DOS error number.
int replacement_try_commit(ReplacementFile& file);
