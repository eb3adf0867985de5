// The words every program of the package answers before it reads or writes
// anything: --help, --version, and any other "--" word as a usage error.
#pragma once

#include <optional>
#include <string_view>

// The exit code of a bad command line.
constexpr int USAGE_ERROR_EXIT_CODE = 2;

struct ProgramUsage {
    std::string_view name;   // "ruxslab"
    std::string_view usage;  // the usage lines, each ended by "\n"
};

// "--help" writes the usage on standard output (exit code 0), "--version"
// the name and version (0); another word starting with "--" is a usage
// error: a line naming it and the usage on standard error (2). The exit
// code of the program, or nothing for a word that is none of these.
std::optional<int> answer_program_option(const ProgramUsage& program, std::string_view word);
