// A new copy of a file, written beside it and moved into its place in one
// rename, so that a reader of the name sees the old file or the new one and
// never half of either. The text files' create is built on it too.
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

// The host path a created DOS name stands for: the file a symbolic link
// names, or the path itself.
std::string replacement_target(std::string_view name);

// Starts the copy (opened for appending) beside the file at the host path,
// which need not exist yet, with that file's permissions; 0 or the DOS error
// number.
int replacement_try_open_path(ReplacementFile& file, const std::string& target);
// The same with the copy named PATH.new, for a file whose every writer holds
// one lock while writing it.
int replacement_try_open_path_under_lock(ReplacementFile& file, const std::string& target);
// The same for the file a DOS name stands for.
int replacement_try_open(ReplacementFile& file, std::string_view name);
int replacement_try_write(ReplacementFile& file, std::string_view data);
// Puts the copy on the disk and moves it into place; 0 or the DOS error number.
int replacement_try_commit(ReplacementFile& file);
// Moves the copy into place at once, unsynced, and hands its descriptor over
// (later writes go to the file in its place); 0 or the DOS error number.
int replacement_try_place(ReplacementFile& file, int& descriptor);
// Closes and removes a copy that is not to be kept.
void replacement_discard(ReplacementFile& file);
