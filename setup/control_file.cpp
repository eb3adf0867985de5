// The control file's edit.
//
// Deliberate: the edit knows keys, not meanings; every line it is not told
// about (comments, DEVICE2, keys of a later version) is written back as it
// was, so re-running the setup never loses what the sysop wrote by hand.
#include "setup/control_file.h"

#include <algorithm>

#include "platform/process/process.h"
#include "setup/key_rules.h"

namespace {

constexpr std::string_view CONTROL_FILE_PREFIX = "rux";
constexpr std::string_view CONTROL_FILE_EXTENSION = ".ctl";
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;

// Writes the line of every edit of the key not written yet.
void place_edits(TextFile& file, const std::vector<KeyEdit>& edits, std::vector<bool>& placed,
                 const std::string& key)
{
    for (std::size_t index = 0; index < edits.size(); ++index) {
        if (edits[index].key != key || placed[index])
            continue;
        if (edits[index].line)
            text_write_line(file, *edits[index].line);
        placed[index] = true;
    }
}

}  // namespace

// The control-file name for a node answer.
std::string control_file_name(std::string_view node_answer)
{
    const bool local = node_answer.empty() || node_answer == "L" || node_answer == "l";
    std::string name(CONTROL_FILE_PREFIX);
    if (!local)
        name += node_answer;
    return name += CONTROL_FILE_EXTENSION;
}

// The file's lines.
ControlFile read_control_file(const std::string& name)
{
    ControlFile control{name, {}, false};
    TextFile file;
    int error = text_try_open_read(file, name);
    if (error == FILE_NOT_FOUND || error == PATH_NOT_FOUND)
        return control;
    if (error != 0)
        raise_runtime_error(error);
    control.found = true;
    while (!text_eof(file))
        control.lines.push_back(text_read_line(file));
    text_close(file);
    return control;
}

// The key's last line.
std::optional<std::string> key_line(const ControlFile& file, std::string_view key)
{
    auto found = std::find_if(file.lines.rbegin(), file.lines.rend(),
                              [key](const std::string& line) { return line_key(line) == key; });
    if (found == file.lines.rend())
        return std::nullopt;
    return *found;
}

// The keys of the setting lines.
std::vector<std::string> file_keys(const ControlFile& file)
{
    std::vector<std::string> keys;
    for (const std::string& line : file.lines) {
        std::string key = line_key(line);
        if (!key.empty() && std::ranges::find(keys, key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}

// The earlier lines with the edited keys in place, then the edits of keys
// the file did not have.
void write_control_lines(TextFile& file, const ControlFile& control,
                         const std::vector<KeyEdit>& edits)
{
    std::vector<bool> placed(edits.size(), false);
    for (const std::string& line : control.lines) {
        const std::string key = line_key(line);
        bool edited = !key.empty() && std::ranges::any_of(edits, [&key](const KeyEdit& edit) {
            return edit.key == key;
        });
        if (edited)
            place_edits(file, edits, placed, key);
        else
            text_write_line(file, line);
    }
    for (const KeyEdit& edit : edits)
        place_edits(file, edits, placed, edit.key);
    text_close(file);
}

// A new copy of the file, written and moved into place.
void write_control_file(const ControlFile& control, const std::vector<KeyEdit>& edits)
{
    TextFile file;
    text_create_replacing(file, control.name);
    write_control_lines(file, control, edits);
}
