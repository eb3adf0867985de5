// Files of fixed records, read a record at a time (PCBOARD.SYS).
//
// Deliberate choice: reading or closing a record file that is not open is
// error 103 "File not open", as DOS programs report it.
#include <fcntl.h>

#include <cerrno>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_store.h"
#include "platform/process/process.h"

namespace {

constexpr int READ_PAST_END = 100;
constexpr int FILE_NOT_OPEN = 103;

// Closes the descriptor, if any, without raising.
void close_record_file(RecordFile& file)
{
    if (file.descriptor >= 0)
        close_descriptor(file.descriptor);
    file.descriptor = -1;
}

// Why a record could not be read whole.
std::string short_record_reason(std::size_t filled, std::size_t size)
{
    return "the file ends " + std::to_string(filled) + " bytes into a record of " +
           std::to_string(size);
}

}  // namespace

// Closes the file without raising.
RecordFile::~RecordFile()
{
    close_record_file(*this);
}

// Opens an existing file for reading; 0 or the DOS error number.
int record_try_open_read(RecordFile& file, std::string_view name)
{
    close_record_file(file);
    file.host_path = resolve_dos_path(name);
    int descriptor = file_store_open(file.host_path, O_RDONLY);
    if (descriptor < 0)
        return note_file_failure(FileOperation::OPENING, file.host_path, errno);
    file.descriptor = descriptor;
    return 0;
}

// Reads the next record of size bytes; a shorter rest is error 100.
void record_read(RecordFile& file, std::uint8_t* buffer, std::size_t size, SourcePlace where)
{
    if (file.descriptor < 0)
        raise_runtime_error(FILE_NOT_OPEN, where);
    std::size_t filled = 0;
    while (filled < size) {
        ssize_t count = file_store_read(file.descriptor, buffer + filled, size - filled);
        if (count == 0)
            raise_file_error(note_file_failure(READ_PAST_END, FileOperation::READING, file.host_path,
                                               short_record_reason(filled, size)),
                             where);
        if (count > 0)
            filled += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            raise_file_error(note_file_failure(FileOperation::READING, file.host_path, errno), where);
    }
}

// Closes the file.
void record_close(RecordFile& file, SourcePlace where)
{
    if (file.descriptor < 0)
        raise_runtime_error(FILE_NOT_OPEN, where);
    int error = close_descriptor(file.descriptor);
    file.descriptor = -1;
    if (error != 0)
        raise_file_error(note_file_failure(FileOperation::CLOSING, file.host_path, errno), where);
}
