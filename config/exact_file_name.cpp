// The exact-name check of the drop-file lookup. Deliberate: the entries are
// compared as the directory lists them, not through a lookup by path, so the
// answer is the same on a host file system that ignores case.
#include "config/exact_file_name.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/dos_file.h"

// Scans the directory for an entry named exactly name.
bool has_exact_file_name(std::string_view dos_directory, std::string_view name)
{
    std::string directory = dos_directory.empty() ? "." : resolve_dos_path(dos_directory);
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path().filename().string() == name) {
            return true;
        }
    }
    return false;
}
