// Whether a directory holds a file under one exact name, case included: for
// the drop-file names that only their case tells apart.
#pragma once

#include <string_view>

// True when the DOS directory (empty: the current one; found as every DOS
// name is, without regard to case) has an entry spelt exactly as name.
bool has_exact_file_name(std::string_view dos_directory, std::string_view name);
