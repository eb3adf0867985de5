// The host side of the DOS file services: host errors turned into the exit
// report's error numbers, and whole reads and writes of descriptors (host
// descriptors or those of the memory file store).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/process.h"

// What the failing host call was doing; an error without a DOS meaning of
// its own gets the number of the operation.
enum class HostOperation { OPEN, READ, WRITE };

// The DOS error number for a host errno.
int dos_error_number(int host_errno, HostOperation operation);

// The DOS error number for a failed open of a host path: a missing file is 2
// "File not found", a missing directory on the way to it 3 "Path not found"
// (the host answers ENOENT for both).
int dos_open_error_number(int host_errno, const std::string& host_path);

// What a file service was doing when it failed, as the sysop is told it.
enum class FileOperation {
    OPENING, APPENDING, CREATING, READING, WRITING, CLOSING, LOCKING, PLACING, REPLACING
};

// A host path as the sysop is told it: from the root (a relative one from
// the current directory), "" for an empty one, a control byte shown as "?"
// so that no message can act on the terminal that shows it.
std::string full_host_path(std::string_view host_path);

// Every failing file service notes what failed, as the host sets errno: the
// operation, the file's full host path and the host's reason, in the form
// "appending to /bbs/rux/GRAFITI.ANS: No such file or directory". Answers
// the DOS error number of the host's errno for that operation.
int note_file_failure(FileOperation operation, std::string_view host_path, int host_errno);
// The same for a failure the file services find themselves, with its DOS
// error number and their own reason.
int note_file_failure(int number, FileOperation operation, std::string_view host_path,
                      std::string_view reason);
// The text of the last noted failure.
const std::string& last_file_failure();
// The last noted failure's text when it was the one of that number, used
// up; empty otherwise. A failure turned into a DOS number without a note
// drops the note before it, so a note never explains a later failure.
std::string take_file_failure(int number);
// A run-time error with that number, carrying the last noted failure when it
// was the one of that number; the note is used up.
[[noreturn]] void raise_file_error(int number, SourcePlace where = SourcePlace::current());

// Appends everything up to the end of the descriptor's data; 0 or the DOS
// error number.
int read_to_end(int descriptor, std::string& data);

// Writes all of data, in one write(2) unless the host takes less; 0 or the
// DOS error number. With written, the bytes that did reach the descriptor.
int write_all(int descriptor, std::string_view data, std::size_t* written = nullptr);

// Closes the descriptor; 0 or the DOS error number of a late write failure,
// errno then holding the host's reason.
int close_descriptor(int descriptor);
