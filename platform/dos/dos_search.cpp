// Directory search: does any entry match a DOS name and an attribute mask.
//
// Deliberate choices:
// - Host entries get the DOS attributes that have a host meaning: directory
//   (10h) for directories, hidden (02h) for names starting with a dot. As in
//   DOS, an entry with one of these is found only when the mask has its bit;
//   read-only, archive and plain files are always found.
// - "." and ".." are never found by a wildcard, only by their own name, so
//   "EMPTY\*.*" finds nothing in an empty directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_name_match.h"

namespace {

constexpr std::uint8_t DOS_ATTRIBUTE_HIDDEN = 0x02;
constexpr std::uint8_t DOS_ATTRIBUTE_DIRECTORY = 0x10;

// The attributes of a directory entry that limit a search.
std::uint8_t search_attributes(int directory_descriptor, const char* entry_name)
{
    std::uint8_t attributes = 0;
    if (entry_name[0] == '.')
        attributes |= DOS_ATTRIBUTE_HIDDEN;
    struct stat status;
    if (fstatat(directory_descriptor, entry_name, &status, 0) == 0 && S_ISDIR(status.st_mode))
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
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(listing);
        if (entry == nullptr)
            break;
        std::string_view entry_name = entry->d_name;
        bool candidate = is_dot_entry(entry_name) ? entry_name == pattern
                                                  : matches_wildcards(pattern, entry_name);
        found = candidate &&
                (search_attributes(dirfd(listing), entry->d_name) & ~attribute_mask) == 0;
    }
    closedir(listing);
    return found;
}
