// Where the DOS file services keep their files: the host file system, or a
// store in memory for runs that must not touch the disk (the fuzz targets).
//
// The calls mirror the host calls the file services make (open, read, pread,
// write, lseek, fstat, stat, lstat, ftruncate, fsync, fchmod, the extended
// attribute calls, flock, close,
// rename, unlink and a directory's names), with the host's answers: -1 and
// errno on failure. So the services above run the same code on either store, and a
// memory descriptor behaves as a host one does. Paths are host paths, as
// resolve_dos_path gives them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stores; HOST unless a run chooses MEMORY.
enum class FileStoreKind { HOST, MEMORY };

// Chooses the store that later calls on paths use; an empty memory store
// when MEMORY is chosen.
void set_file_store(FileStoreKind kind);
FileStoreKind file_store_kind();

// open(2) with O_CLOEXEC and mode 0666.
int file_store_open(const std::string& path, int flags);
ssize_t file_store_read(int descriptor, void* buffer, std::size_t size);
ssize_t file_store_read_at(int descriptor, void* buffer, std::size_t size, off_t offset);
ssize_t file_store_write(int descriptor, const void* data, std::size_t size);
off_t file_store_seek(int descriptor, off_t offset, int whence);
int file_store_status(int descriptor, struct stat& status);
int file_store_truncate(int descriptor, off_t size);
int file_store_sync(int descriptor);
int file_store_set_permissions(int descriptor, mode_t mode);
// fchown(2): the open file's owner and group (-1 leaves one as it is).
int file_store_set_owner(int descriptor, uid_t owner, gid_t group);
// fgetxattr(2), fsetxattr(2) and fremovexattr(2): an extended attribute of
// the open file, of any length; the memory store keeps none (ENOTSUP).
int file_store_get_attribute(int descriptor, const char* name, std::string& value);
int file_store_set_attribute(int descriptor, const char* name, std::string_view value);
int file_store_remove_attribute(int descriptor, const char* name);
// flock(2) LOCK_EX: waits for the exclusive lock on the open file.
int file_store_lock(int descriptor);
int file_store_close(int descriptor);

// stat(2) and lstat(2) of a path.
int file_store_path_status(const std::string& path, struct stat& status);
int file_store_link_status(const std::string& path, struct stat& status);
int file_store_rename(const std::string& from, const std::string& to);
int file_store_remove(const std::string& path);
// The entry names of a directory ("." and ".." included, in no set order);
// nothing when it cannot be listed.
std::optional<std::vector<std::string>> file_store_list(const std::string& directory);

// Whether the chosen store has an entry of exactly that path (a last
// symbolic link not followed), and whether it is a directory.
bool file_store_exists(const std::string& path);
bool file_store_is_directory(const std::string& path);

// The memory store's files, by path; directories are those that hold a
// file. For the runs that fill the store and look at what was written.
void memory_store_write(const std::string& path, std::string_view data);
std::optional<std::string> memory_store_read(const std::string& path);
