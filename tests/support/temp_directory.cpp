// The temporary directory of a test. Deliberate choices:
// - It lies in the build tree's test scratch directory (RUX_TEST_SCRATCH),
//   which ctest makes before the tests and removes after them, so even a
//   test that crashes leaves nothing behind; a test program run by hand
//   makes the scratch directory itself.
// - It is removed even when the test made parts of it read-only:
//   permissions are given back before removal.
#include "tests/support/temp_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace {

// Gives the owner full access to every directory below root again.
void restore_permissions(const std::filesystem::path& root)
{
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
}

}  // namespace

// Creates a fresh directory in the test scratch directory and enters it.
TemporaryDirectory::TemporaryDirectory()
{
    std::filesystem::create_directories(RUX_TEST_SCRATCH);
    std::string pattern = (std::filesystem::path(RUX_TEST_SCRATCH) / "rux-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
    previous_directory_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

// Goes back to the previous directory and removes this one.
TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_directory_, ignored);
    restore_permissions(path_);
    std::filesystem::remove_all(path_, ignored);
}

// The directory's absolute path.
const std::string& TemporaryDirectory::path() const
{
    return path_;
}

// The absolute path of a name inside the directory.
std::string TemporaryDirectory::file_path(std::string_view name) const
{
    return path_ + "/" + std::string(name);
}

// Writes a file with exactly these bytes.
void write_file(const std::string& path, std::string_view contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The entries' names, sorted.
std::vector<std::string> directory_entries(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
