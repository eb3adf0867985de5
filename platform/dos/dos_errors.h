// The host side of the DOS file services: host errors turned into the exit
// report's error numbers, and whole reads and writes of descriptors (host
// descriptors or those of the memory file store).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the failing host call was doing; an error without a DOS meaning of
// its own gets the number of the operation.
enum class HostOperation { OPEN, READ, WRITE };

// The DOS error number for a host errno.
int dos_error_number(int host_errno, HostOperation operation);

// The DOS error number for a failed open of a host path: a missing file is 2
// "File not found", a missing directory on the way to it 3 "Path not found"
// (the host answers ENOENT for both).
int dos_open_error_number(int host_errno, const std::string& host_path);

// Appends everything up to the end of the descriptor's data; 0 or the DOS
// error number.
int read_to_end(int descriptor, std::string& data);

// Writes all of data, in one write(2) unless the host takes less; 0 or the
// DOS error number. With written, the bytes that did reach the descriptor.
int write_all(int descriptor, std::string_view data, std::size_t* written = nullptr);

// Closes the descriptor; 0 or the DOS error number of a late write failure.
int close_descriptor(int descriptor);
