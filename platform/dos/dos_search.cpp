// Directory search: does any entry match a DOS name and an attribute mask.
//
// Deliberate choices:
// - Host entries get the DOS attributes that have a host meaning: directory
//   (10h) for directories, hidden (02h) for names starting with a dot. As in
//   DOS, an entry with one of these is found only when the mask has its bit;
//   read-only, archive and plain files are always found.
// - "." and ".." are never found by a wildcard, only by their own name, so
//   "EMPTY\*.*" finds nothing in an empty directory.
#include <cstdint>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_name_match.h"
#include "platform/dos/file_store.h"

namespace {

constexpr std::uint8_t DOS_ATTRIBUTE_HIDDEN = 0x02;
constexpr std::uint8_t DOS_ATTRIBUTE_DIRECTORY = 0x10;

// The attributes of a directory entry that limit a search.
std::uint8_t search_attributes(const std::string& directory, const std::string& entry_name)
{
    std::uint8_t attributes = 0;
    if (entry_name[0] == '.')
        attributes |= DOS_ATTRIBUTE_HIDDEN;
    if (file_store_is_directory(directory + "/" + entry_name))
        attributes |= DOS_ATTRIBUTE_DIRECTORY;
    return attributes;
}

// The directory's own entries, "." and "..".
bool is_dot_entry(std::string_view name)
{
    return name == "." || name == "..";
}

}  // namespace

// True when an entry of the named directory matches the last component and
// the mask allows its attributes.
bool dos_find_first(std::string_view name, std::uint8_t attribute_mask)
{
    PathParts parts = split_path(name);
    std::string pattern = parts.name + parts.extension;
    if (pattern.empty())
        return false;
    std::string directory = parts.directory.empty() ? "." : resolve_dos_path(parts.directory);
    std::optional<std::vector<std::string>> entries = file_store_list(directory);
    if (!entries)
        return false;
    for (const std::string& entry_name : *entries) {
        bool candidate = is_dot_entry(entry_name) ? entry_name == pattern
                                                  : matches_wildcards(pattern, entry_name);
        if (candidate && (search_attributes(directory, entry_name) & ~attribute_mask) == 0)
            return true;
    }
    return false;
}
