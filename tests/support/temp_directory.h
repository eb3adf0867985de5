// A temporary directory for one test: created empty in the build tree's test
// scratch directory, made the current directory while the test runs, and
// removed with everything in it (the previous current directory restored)
// when the test ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TemporaryDirectory {
public:
    TemporaryDirectory();   // creates the directory and enters it
    ~TemporaryDirectory();  // leaves it and removes it
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const;                 // absolute
    std::string file_path(std::string_view name) const;  // path() + "/" + name

private:
    std::string path_;
    std::string previous_directory_;
};

// Whole-file helpers for fixtures: bytes in, bytes out, exactly as given.
void write_file(const std::string& path, std::string_view contents);
std::string read_file(const std::string& path);
// The names of a directory's entries, sorted.
std::vector<std::string> directory_entries(const std::string& path);
