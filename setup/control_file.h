// A node's control file as the setup program changes it: the lines there
// are, the value each key has, and the file written anew with some keys
// changed and every other line kept in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_file.h"

struct ControlFile {
    std::string name;
    std::vector<std::string> lines;
    bool found = false;  // the file was there
};

// A key's new line, or none: the key taken out.
struct KeyEdit {
    std::string key;  // upper case
    std::optional<std::string> line;
};

// "rux.ctl" for the node answer "L", "l" or empty, else "rux" + answer + ".ctl".
std::string control_file_name(std::string_view node_answer);

// The lines of the named file in the current directory; none when there is
// no such file. Any other failure is a run-time error.
ControlFile read_control_file(const std::string& name);

// The line the door takes for the key: the last one that has it.
std::optional<std::string> key_line(const ControlFile& file, std::string_view key);

// Every key the file sets, once, in the order of their first lines.
std::vector<std::string> file_keys(const ControlFile& file);

// Writes the file with the edits, beside it, and moves it into place. An
// edited key takes the place of its first line and its later lines go; a
// key the file did not have is added at the end, in the order of the edits.
// A failure is a run-time error, and the old file stays as it was.
void write_control_file(const ControlFile& control, const std::vector<KeyEdit>& edits);
// The same into a copy already started with text_create_replacing.
void write_control_lines(TextFile& file, const ControlFile& control,
                         const std::vector<KeyEdit>& edits);
