// The path list file as the setup program keeps it: eight values in file
// order, read at start-up and replaced by the path editor.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view PATH_LIST_FILE_NAME = "ruxslab.dat";
inline constexpr std::size_t PATH_COUNT = 8;

using SetupPaths = std::array<std::string, PATH_COUNT>;

// The current values for the whole run: door directory, log file, ANSI and
// ASCII wall, ANSI and ASCII last line, ANSI and ASCII old wall.
extern SetupPaths setup_paths;

// Reads the first eight lines of the path list file into setup_paths; a
// missing line is empty. A file that cannot be opened or read is a run-time
// error.
void load_setup_paths();

// Replaces the named path list file with the values, one line each; the old
// file stays until the new one is whole.
void write_setup_paths(const SetupPaths& paths, std::string_view file_name = PATH_LIST_FILE_NAME);
