// DOS names in the file store: the path a DOS name stands for, and the
// split of a path into directory, name and extension.
//
// Deliberate choices:
// - "\" and "/" both separate directories; a drive ("C:") is dropped, since
//   the host has one tree, so "C:\BBS\DOOR.SYS" is looked up as /BBS/DOOR.SYS.
// - A component that exists with its exact name is taken as it is; otherwise
//   the first name in sorted order that equals it without regard to case
//   (ASCII letters only, as DOS compares) is taken, so the answer does not
//   depend on the order of the directory. Once a component matches nothing,
//   the rest of the name is kept as given: that is where a new file goes.
#include <optional>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_name_match.h"
#include "platform/dos/file_store.h"

namespace {

constexpr char DOS_SEPARATOR = '\\';
constexpr char HOST_SEPARATOR = '/';
constexpr char DRIVE_MARK = ':';

// A letter that can name a drive.
bool is_drive_letter(char character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// The directory's entry equal to name without regard to case, the first in
// sorted order; nothing when none is.
std::optional<std::string> find_without_case(const std::string& directory, std::string_view name)
{
    std::optional<std::vector<std::string>> entries = file_store_list(directory);
    if (!entries)
        return std::nullopt;
    std::optional<std::string> found;
    for (const std::string& entry_name : *entries)
        if (same_without_case(entry_name, name) && (!found || entry_name < *found))
            found = entry_name;
    return found;
}

// A directory and a name joined by one host separator.
std::string join_host_path(const std::string& directory, std::string_view name)
{
    if (directory.empty())
        return std::string(name);
    if (directory.back() == HOST_SEPARATOR)
        return directory + std::string(name);
    return directory + HOST_SEPARATOR + std::string(name);
}

// The name with host separators and without its drive.
std::string host_form(std::string_view dos_name)
{
    std::string name(dos_name);
    for (char& character : name)
        if (character == DOS_SEPARATOR)
            character = HOST_SEPARATOR;
    if (name.size() >= 2 && name[1] == DRIVE_MARK && is_drive_letter(name[0]))
        name.erase(0, 2);
    return name;
}

}  // namespace

// The host path for a DOS name.
std::string resolve_dos_path(std::string_view dos_name)
{
    std::string name = host_form(dos_name);
    if (name.empty())
        return dos_name.empty() ? std::string() : std::string(".");
    std::string resolved = name.front() == HOST_SEPARATOR ? std::string(1, HOST_SEPARATOR) : "";
    bool looking_up = true;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find(HOST_SEPARATOR, start);
        if (end == std::string::npos)
            end = name.size();
        std::string_view component = std::string_view(name).substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string exact = join_host_path(resolved, component);
        if (looking_up && !file_store_exists(exact)) {
            std::optional<std::string> match =
                find_without_case(resolved.empty() ? "." : resolved, component);
            looking_up = match.has_value();
            if (match)
                exact = join_host_path(resolved, *match);
        }
        resolved = exact;
    }
    if (name.back() == HOST_SEPARATOR && resolved.back() != HOST_SEPARATOR)
        resolved += HOST_SEPARATOR;
    return resolved;
}

// Splits a path after its last "\", "/" or ":", and its name before the
// last ".".
PathParts split_path(std::string_view path)
{
    std::size_t name_start = path.find_last_of("\\/:");
    name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
    std::string_view file_name = path.substr(name_start);
    std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        dot = file_name.size();
    return {std::string(path.substr(0, name_start)), std::string(file_name.substr(0, dot)),
            std::string(file_name.substr(dot))};
}
