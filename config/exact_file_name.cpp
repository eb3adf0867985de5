// The exact-name check of the drop-file lookup. Deliberate: the entries are
// compared as the directory lists them, not through a lookup by path, so the
// answer is the same on a host file system that ignores case.
#include "config/exact_file_name.h"

#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/file_store.h"

// Scans the directory for an entry named exactly name.
bool has_exact_file_name(std::string_view dos_directory, std::string_view name)
{
    std::string directory = dos_directory.empty() ? "." : resolve_dos_path(dos_directory);
    std::optional<std::vector<std::string>> entries = file_store_list(directory);
    if (!entries)
        return false;
    for (const std::string& entry_name : *entries)
        if (entry_name == name)
            return true;
    return false;
}
