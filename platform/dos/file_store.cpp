// The two stores behind the DOS file services.
//
// Deliberate choices:
// - The memory store answers as the host does, errno included (ENOENT for a
//   missing file or directory, ENOTDIR for a file used as a directory,
//   EISDIR for reading a directory, EBADF for the wrong direction), so the
//   services' error numbers are the same on both.
// - A memory file is shared by its name and its open descriptors, as an
//   inode is: a descriptor keeps writing to the file it opened after a
//   rename or an unlink of its name, and stat tells files apart by an inode
//   number of their own. A lock is held at once: memory has one process.
// - Its descriptors are numbered from 2^30, far above any host descriptor,
//   so reads, writes and closes go to the store that made the descriptor,
//   whichever store is chosen now; test helpers that write to host
//   descriptors keep working while the memory store is chosen.
// - Paths are kept as given, relative or absolute, with "." and empty
//   components dropped and ".." taken back; there is no current directory
//   to join relative paths to, so "a" and "/x/a" are different files.
//   Directories are not kept: a directory exists while a file is in it, and
//   the current directory and the root always exist. There are no links,
//   and permissions and extended attributes are not kept.
#include "platform/dos/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr mode_t NEW_FILE_PERMISSIONS = 0666;
constexpr mode_t DIRECTORY_PERMISSIONS = 0777;
constexpr int MEMORY_DESCRIPTOR_BASE = 1 << 30;
constexpr char SEPARATOR = '/';
constexpr dev_t MEMORY_DEVICE = 0;
constexpr std::size_t USUAL_ATTRIBUTE_BYTES = 256;  // one call reads it; a longer one takes two more

using MemoryFile = std::shared_ptr<std::string>;

// One open memory descriptor: the file it opened (none for a directory), its
// open flags and where the next read or write goes.
struct MemoryDescriptor {
    MemoryFile file;
    int flags = 0;
    off_t offset = 0;
    bool open = false;
};

struct MemoryStore {
    std::map<std::string, MemoryFile> files;
    std::vector<MemoryDescriptor> descriptors;
};

FileStoreKind chosen_kind = FileStoreKind::HOST;
MemoryStore memory;

// The path in the store's form: no "." or empty components, ".." taken back.
std::string memory_path(std::string_view path)
{
    bool absolute = !path.empty() && path.front() == SEPARATOR;
    std::vector<std::string_view> components;
    while (!path.empty()) {
        std::size_t end = std::min(path.find(SEPARATOR), path.size());
        std::string_view component = path.substr(0, end);
        path.remove_prefix(std::min(end + 1, path.size()));
        if (component == ".." && !components.empty() && components.back() != "..")
            components.pop_back();
        else if (!component.empty() && component != "." && !(component == ".." && absolute))
            components.push_back(component);
    }
    std::string result = absolute ? std::string(1, SEPARATOR) : std::string();
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (index > 0)
            result += SEPARATOR;
        result += components[index];
    }
    return result;
}

// The prefix under which the entries of a directory (in store form) lie.
std::string entry_prefix(const std::string& directory)
{
    if (directory.empty())
        return {};
    if (directory.back() == SEPARATOR)
        return directory;
    return directory + SEPARATOR;
}

// The file of that path (in store form), or none.
MemoryFile memory_file(const std::string& path)
{
    auto file = memory.files.find(path);
    return file == memory.files.end() ? nullptr : file->second;
}

// The current directory, the root, and every directory that holds a file.
bool is_memory_directory(const std::string& path)
{
    if (path.empty() || path == std::string(1, SEPARATOR))
        return true;
    std::string prefix = entry_prefix(path);
    auto next = memory.files.lower_bound(prefix);
    return next != memory.files.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

// The directory a path is in, in store form.
std::string parent_directory(const std::string& path)
{
    std::size_t slash = path.rfind(SEPARATOR);
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string(1, SEPARATOR) : path.substr(0, slash);
}

// -1 with errno set, as a failing host call answers.
int fail(int error)
{
    errno = error;
    return -1;
}

// Why a path that is neither file nor directory is missing: a component on
// the way to it is a file (ENOTDIR) or is not there (ENOENT).
int missing_error(const std::string& path)
{
    for (std::size_t slash = path.find(SEPARATOR, 1); slash != std::string::npos;
         slash = path.find(SEPARATOR, slash + 1))
        if (memory_file(path.substr(0, slash)))
            return ENOTDIR;
    return ENOENT;
}

// A stat answer for a memory file, or for a directory when file is none.
void fill_status(const MemoryFile& file, struct stat& status)
{
    status = {};
    status.st_mode = file ? S_IFREG | NEW_FILE_PERMISSIONS : S_IFDIR | DIRECTORY_PERMISSIONS;
    status.st_nlink = 1;
    status.st_size = file ? static_cast<off_t>(file->size()) : 0;
    status.st_dev = MEMORY_DEVICE;
    status.st_ino = static_cast<ino_t>(reinterpret_cast<std::uintptr_t>(file.get()));
}

// Whether the descriptor was made by the memory store.
bool is_memory_descriptor(int descriptor)
{
    return descriptor >= MEMORY_DESCRIPTOR_BASE;
}

// The open memory descriptor, or nothing (errno EBADF).
MemoryDescriptor* memory_descriptor(int descriptor)
{
    std::size_t index = static_cast<std::size_t>(descriptor - MEMORY_DESCRIPTOR_BASE);
    if (index >= memory.descriptors.size() || !memory.descriptors[index].open) {
        errno = EBADF;
        return nullptr;
    }
    return &memory.descriptors[index];
}

// The memory store's answer to an attribute call: no attributes kept.
int memory_without_attributes(int descriptor)
{
    if (memory_descriptor(descriptor) != nullptr)
        errno = ENOTSUP;
    return -1;
}

// A new descriptor for an opened memory file.
int new_memory_descriptor(MemoryFile file, int flags)
{
    auto free_slot = std::find_if(memory.descriptors.begin(), memory.descriptors.end(),
                                  [](const MemoryDescriptor& slot) { return !slot.open; });
    if (free_slot == memory.descriptors.end())
        free_slot = memory.descriptors.insert(memory.descriptors.end(), MemoryDescriptor{});
    *free_slot = {std::move(file), flags, 0, true};
    return MEMORY_DESCRIPTOR_BASE + static_cast<int>(free_slot - memory.descriptors.begin());
}

// open(2) on the memory store: an existing file (cut with O_TRUNC), a
// directory for reading, or a new file with O_CREAT in an existing directory.
int memory_open(const std::string& given_path, int flags)
{
    std::string path = memory_path(given_path);
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    MemoryFile file = memory_file(path);
    if (file) {
        if (flags & O_TRUNC)
            file->clear();
    } else if (is_memory_directory(path)) {
        if (writing)
            return fail(EISDIR);
    } else if (int error = missing_error(path); error != ENOENT || !(flags & O_CREAT) ||
                                                !is_memory_directory(parent_directory(path))) {
        return fail(error);
    } else {
        file = memory.files[path] = std::make_shared<std::string>();
    }
    return new_memory_descriptor(std::move(file), flags);
}

// The open file's data for a read, or nothing (errno set).
std::string* readable_data(MemoryDescriptor* open_file)
{
    if (open_file == nullptr)
        return nullptr;
    if ((open_file->flags & O_ACCMODE) == O_WRONLY) {
        errno = EBADF;
        return nullptr;
    }
    if (!open_file->file) {
        errno = EISDIR;
        return nullptr;
    }
    return open_file->file.get();
}

// The open file's data for a write, or nothing (errno set).
std::string* writable_data(MemoryDescriptor* open_file, int wrong_direction)
{
    if (open_file == nullptr)
        return nullptr;
    if ((open_file->flags & O_ACCMODE) == O_RDONLY) {
        errno = wrong_direction;
        return nullptr;
    }
    return open_file->file.get();
}

// Copies up to size bytes of data from offset; the count.
ssize_t copy_out(const std::string& data, void* buffer, std::size_t size, off_t offset)
{
    std::size_t start = std::min(data.size(), static_cast<std::size_t>(offset));
    std::size_t count = std::min(size, data.size() - start);
    std::memcpy(buffer, data.data() + start, count);
    return static_cast<ssize_t>(count);
}

ssize_t memory_read(int descriptor, void* buffer, std::size_t size)
{
    MemoryDescriptor* open_file = memory_descriptor(descriptor);
    std::string* data = readable_data(open_file);
    if (data == nullptr)
        return -1;
    ssize_t count = copy_out(*data, buffer, size, open_file->offset);
    open_file->offset += count;
    return count;
}

ssize_t memory_read_at(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    std::string* data = readable_data(memory_descriptor(descriptor));
    if (data == nullptr)
        return -1;
    return copy_out(*data, buffer, size, offset);
}

// Writes at the offset, or at the end with O_APPEND; a gap is filled with
// zero bytes, as the host fills a hole.
ssize_t memory_write(int descriptor, const void* bytes, std::size_t size)
{
    MemoryDescriptor* open_file = memory_descriptor(descriptor);
    std::string* data = writable_data(open_file, EBADF);
    if (data == nullptr)
        return -1;
    std::size_t start = (open_file->flags & O_APPEND) ? data->size()
                                                      : static_cast<std::size_t>(open_file->offset);
    if (data->size() < start + size)
        data->resize(start + size);
    std::memcpy(data->data() + start, bytes, size);
    open_file->offset = static_cast<off_t>(start + size);
    return static_cast<ssize_t>(size);
}

off_t memory_seek(int descriptor, off_t offset, int whence)
{
    MemoryDescriptor* open_file = memory_descriptor(descriptor);
    if (open_file == nullptr)
        return -1;
    off_t size = open_file->file ? static_cast<off_t>(open_file->file->size()) : 0;
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? open_file->offset : size;
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || base + offset < 0)
        return fail(EINVAL);
    return open_file->offset = base + offset;
}

int memory_status(int descriptor, struct stat& status)
{
    MemoryDescriptor* open_file = memory_descriptor(descriptor);
    if (open_file == nullptr)
        return -1;
    fill_status(open_file->file, status);
    return 0;
}

int memory_truncate(int descriptor, off_t size)
{
    std::string* data = writable_data(memory_descriptor(descriptor), EINVAL);
    if (data == nullptr)
        return -1;
    data->resize(static_cast<std::size_t>(size));
    return 0;
}

int memory_close(int descriptor)
{
    MemoryDescriptor* open_file = memory_descriptor(descriptor);
    if (open_file == nullptr)
        return -1;
    *open_file = {};
    return 0;
}

// stat(2) of a memory path; there are no links, so lstat(2) answers alike.
int memory_path_status(const std::string& given_path, struct stat& status)
{
    std::string path = memory_path(given_path);
    MemoryFile file = memory_file(path);
    if (!file && !is_memory_directory(path))
        return fail(missing_error(path));
    fill_status(file, status);
    return 0;
}

// rename(2) of a memory file onto a file or a free name.
int memory_rename(const std::string& from_path, const std::string& to_path)
{
    std::string from = memory_path(from_path);
    std::string to = memory_path(to_path);
    MemoryFile file = memory_file(from);
    if (!file)
        return fail(is_memory_directory(from) ? EXDEV : missing_error(from));
    if (is_memory_directory(to))
        return fail(EISDIR);
    if (!memory_file(to) && !is_memory_directory(parent_directory(to)))
        return fail(missing_error(to));
    memory.files.erase(from);
    memory.files[to] = std::move(file);
    return 0;
}

// unlink(2) of a memory file.
int memory_remove(const std::string& given_path)
{
    std::string path = memory_path(given_path);
    if (memory.files.erase(path) == 0)
        return fail(is_memory_directory(path) ? EISDIR : missing_error(path));
    return 0;
}

// The names in a memory directory: its files and the directories below it.
std::optional<std::vector<std::string>> memory_list(const std::string& given_directory)
{
    std::string directory = memory_path(given_directory);
    if (!is_memory_directory(directory))
        return std::nullopt;
    std::string prefix = entry_prefix(directory);
    std::set<std::string> names = {".", ".."};
    for (auto file = memory.files.lower_bound(prefix);
         file != memory.files.end() && file->first.compare(0, prefix.size(), prefix) == 0; ++file) {
        std::string rest = file->first.substr(prefix.size());
        names.insert(rest.substr(0, rest.find(SEPARATOR)));
    }
    return std::vector<std::string>(names.begin(), names.end());
}

// The names in a host directory.
std::optional<std::vector<std::string>> host_list(const std::string& directory)
{
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        names.emplace_back(entry->d_name);
    closedir(listing);
    return names;
}

// Whether the calls on paths go to memory.
bool memory_chosen()
{
    return chosen_kind == FileStoreKind::MEMORY;
}

}  // namespace

// Chooses the store; the memory store starts empty.
void set_file_store(FileStoreKind kind)
{
    chosen_kind = kind;
    if (kind == FileStoreKind::MEMORY)
        memory = MemoryStore{};
}

FileStoreKind file_store_kind()
{
    return chosen_kind;
}

// Opens a file of the chosen store.
int file_store_open(const std::string& path, int flags)
{
    if (memory_chosen())
        return memory_open(path, flags);
    return open(path.c_str(), flags | O_CLOEXEC, NEW_FILE_PERMISSIONS);
}

// Reads from the descriptor's store.
ssize_t file_store_read(int descriptor, void* buffer, std::size_t size)
{
    if (is_memory_descriptor(descriptor))
        return memory_read(descriptor, buffer, size);
    return read(descriptor, buffer, size);
}

// Reads at an offset, leaving the descriptor's position.
ssize_t file_store_read_at(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    if (is_memory_descriptor(descriptor))
        return memory_read_at(descriptor, buffer, size, offset);
    return pread(descriptor, buffer, size, offset);
}

// Writes to the descriptor's store.
ssize_t file_store_write(int descriptor, const void* data, std::size_t size)
{
    if (is_memory_descriptor(descriptor))
        return memory_write(descriptor, data, size);
    return write(descriptor, data, size);
}

// Moves the descriptor's position; the new position.
off_t file_store_seek(int descriptor, off_t offset, int whence)
{
    if (is_memory_descriptor(descriptor))
        return memory_seek(descriptor, offset, whence);
    return lseek(descriptor, offset, whence);
}

// The open file's kind, permissions and size.
int file_store_status(int descriptor, struct stat& status)
{
    if (is_memory_descriptor(descriptor))
        return memory_status(descriptor, status);
    return fstat(descriptor, &status);
}

// Cuts or extends the open file.
int file_store_truncate(int descriptor, off_t size)
{
    if (is_memory_descriptor(descriptor))
        return memory_truncate(descriptor, size);
    return ftruncate(descriptor, size);
}

// Puts the open file's data on the disk; memory has nothing to do.
int file_store_sync(int descriptor)
{
    if (is_memory_descriptor(descriptor))
        return memory_descriptor(descriptor) != nullptr ? 0 : -1;
    return fsync(descriptor);
}

// Sets the open file's permissions; memory keeps none.
int file_store_set_permissions(int descriptor, mode_t mode)
{
    if (is_memory_descriptor(descriptor))
        return memory_descriptor(descriptor) != nullptr ? 0 : -1;
    return fchmod(descriptor, mode);
}

// Sets the open file's owner and group; memory keeps none.
int file_store_set_owner(int descriptor, uid_t owner, gid_t group)
{
    if (is_memory_descriptor(descriptor))
        return memory_descriptor(descriptor) != nullptr ? 0 : -1;
    return fchown(descriptor, owner, group);
}

// The open file's attribute of that name, whole (a value longer than the
// most an attribute of this system holds is ERANGE).
int file_store_get_attribute(int descriptor, const char* name, std::string& value)
{
    if (is_memory_descriptor(descriptor))
        return memory_without_attributes(descriptor);
    value.resize(USUAL_ATTRIBUTE_BYTES);
    ssize_t length = fgetxattr(descriptor, name, value.data(), value.size());
    if (length < 0 && errno == ERANGE) {
        length = fgetxattr(descriptor, name, nullptr, 0);
        if (length > 0) {
            value.resize(static_cast<std::size_t>(length));
            length = fgetxattr(descriptor, name, value.data(), value.size());
        }
    }
    if (length < 0)
        return -1;
    value.resize(static_cast<std::size_t>(length));
    return 0;
}

// Sets the open file's attribute of that name.
int file_store_set_attribute(int descriptor, const char* name, std::string_view value)
{
    if (is_memory_descriptor(descriptor))
        return memory_without_attributes(descriptor);
    return fsetxattr(descriptor, name, value.data(), value.size(), 0);
}

// Removes the open file's attribute of that name.
int file_store_remove_attribute(int descriptor, const char* name)
{
    if (is_memory_descriptor(descriptor))
        return memory_without_attributes(descriptor);
    return fremovexattr(descriptor, name);
}

// Waits for the exclusive lock on the open file.
int file_store_lock(int descriptor)
{
    if (is_memory_descriptor(descriptor))
        return memory_descriptor(descriptor) != nullptr ? 0 : -1;
    return flock(descriptor, LOCK_EX);
}

// Closes the descriptor in its store.
int file_store_close(int descriptor)
{
    if (is_memory_descriptor(descriptor))
        return memory_close(descriptor);
    return close(descriptor);
}

// The kind, permissions and size of the entry a path names, links followed.
int file_store_path_status(const std::string& path, struct stat& status)
{
    if (memory_chosen())
        return memory_path_status(path, status);
    return stat(path.c_str(), &status);
}

// The same, a last symbolic link not followed.
int file_store_link_status(const std::string& path, struct stat& status)
{
    if (memory_chosen())
        return memory_path_status(path, status);
    return lstat(path.c_str(), &status);
}

// Gives a file another name, replacing any file of that name.
int file_store_rename(const std::string& from, const std::string& to)
{
    if (memory_chosen())
        return memory_rename(from, to);
    return rename(from.c_str(), to.c_str());
}

// Removes a file's name.
int file_store_remove(const std::string& path)
{
    if (memory_chosen())
        return memory_remove(path);
    return unlink(path.c_str());
}

// The entry names of a directory of the chosen store.
std::optional<std::vector<std::string>> file_store_list(const std::string& directory)
{
    if (memory_chosen())
        return memory_list(directory);
    return host_list(directory);
}

// True when the chosen store has an entry of exactly that path.
bool file_store_exists(const std::string& path)
{
    struct stat status;
    return file_store_link_status(path, status) == 0;
}

// True when the entry of that path is a directory.
bool file_store_is_directory(const std::string& path)
{
    struct stat status;
    return file_store_path_status(path, status) == 0 && S_ISDIR(status.st_mode);
}

// Puts a file into the memory store, replacing any of that path.
void memory_store_write(const std::string& path, std::string_view data)
{
    memory.files[memory_path(path)] = std::make_shared<std::string>(data);
}

// A file of the memory store; nothing when there is none.
std::optional<std::string> memory_store_read(const std::string& path)
{
    MemoryFile file = memory_file(memory_path(path));
    if (!file)
        return std::nullopt;
    return *file;
}
