// The wall's record in its extended attribute.
//
// Deliberate choices:
// - The record holds the size and the modification time (to the
//   nanosecond) the wall had when it was made, and counts only while fstat
//   gives both again: any write by a program that does not carry the record
//   (an append, a truncation, a rewrite in place) changes the modification
//   time, and a rewrite beside and rename is a new file without the
//   attribute. What it cannot see is a rewrite that sets the old
//   modification time back by hand, and, on a file system whose clock
//   ticks coarsely (no fine-grained times after a stat), a rewrite in place
//   of the same size within the same tick as the recorded change.
// - Its value is text ("1 chain size seconds nanoseconds data_end resets"),
//   so a sysop's getfattr shows it; another first word is another form and
//   counts as none.
// - An append keeps "no resets" only when its bytes hold none, nor the end
//   of one begun by the last bytes before them.
// - Every failure (no attribute support, a read-only wall, a value of
//   another form) is silent: the record is only a shortcut, and a missing
//   one costs a reading of the bytes, as without records.
// - An append checks the size after its write: one that another writer's
//   bytes joined is not carried, as those bytes are not known.
#include "wall/wall_record.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <string>

#include "platform/dos/file_store.h"

namespace {

constexpr std::string_view RECORD_FORM = "1";
constexpr char CONTROL_Z = '\x1a';
constexpr std::size_t RECORD_NUMBERS = 6;
constexpr std::string_view RESET_START = "\x1b[0";

// The record with the modification time it holds.
struct StoredRecord {
    WallRecord record;
    timespec modified;
};

// Whether the status has the size and modification time of the record.
bool describes(const StoredRecord& stored, const struct stat& status)
{
    return stored.record.size == status.st_size && stored.modified.tv_sec == status.st_mtim.tv_sec &&
           stored.modified.tv_nsec == status.st_mtim.tv_nsec;
}

// The attribute's value for the record.
std::string record_text(const StoredRecord& stored)
{
    return std::string(RECORD_FORM) + " " + std::to_string(stored.record.chain) + " " +
           std::to_string(stored.record.size) + " " + std::to_string(stored.modified.tv_sec) + " " +
           std::to_string(stored.modified.tv_nsec) + " " + std::to_string(stored.record.data_end) + " " +
           (stored.record.resets ? "1" : "0");
}

// The record an attribute's value holds, or nullopt for any other text.
std::optional<StoredRecord> parse_record(std::string_view text)
{
    if (!text.starts_with(RECORD_FORM) || text.size() == RECORD_FORM.size() || text[RECORD_FORM.size()] != ' ')
        return std::nullopt;
    std::array<std::uint64_t, RECORD_NUMBERS> numbers{};
    const char* position = text.data() + RECORD_FORM.size();
    const char* const end = text.data() + text.size();
    for (std::uint64_t& number : numbers) {
        if (position == end || *position != ' ')
            return std::nullopt;
        const auto [next, error] = std::from_chars(position + 1, end, number);
        if (error != std::errc())
            return std::nullopt;
        position = next;
    }
    const auto [chain, size, seconds, nanoseconds, data_end, resets] = numbers;
    constexpr std::uint64_t NANOSECONDS_PER_SECOND = 1'000'000'000;
    if (position != end || data_end > size || size > static_cast<std::uint64_t>(INT64_MAX) ||
        seconds > static_cast<std::uint64_t>(INT64_MAX) || nanoseconds >= NANOSECONDS_PER_SECOND || resets > 1)
        return std::nullopt;
    return StoredRecord{{chain, static_cast<off_t>(size), static_cast<off_t>(data_end), resets == 1},
                        {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
}

// Writes the record for the file as the status shows it; failures are silent.
void store_record(int fd, const WallRecord& record, const struct stat& status)
{
    file_store_set_attribute(fd, WALL_RECORD_ATTRIBUTE, record_text({record, status.st_mtim}));
}

// Whether the appended bytes may hold a reset, or the end of one that the
// bytes before them began.
bool may_hold_reset(std::string_view appended)
{
    return appended.find(RESET_START) != std::string_view::npos || appended.starts_with(RESET_START.substr(1)) ||
           appended.starts_with(RESET_START.substr(2));
}

// A chain no other record is likely to have.
std::uint64_t new_chain()
{
    std::uint64_t chain = 0;
    if (getrandom(&chain, sizeof chain, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof chain))
        chain = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(getpid()) << 32);
    return chain;
}

}  // namespace

// The attribute, read and checked against fstat.
std::optional<WallRecord> current_wall_record(int fd)
{
    std::string text;
    struct stat status {};
    if (file_store_get_attribute(fd, WALL_RECORD_ATTRIBUTE, text) != 0 || file_store_status(fd, status) != 0)
        return std::nullopt;
    const std::optional<StoredRecord> stored = parse_record(text);
    if (!stored || !describes(*stored, status))
        return std::nullopt;
    return stored->record;
}

// A fresh chain for a file unchanged since the reading began.
void record_wall_read(int fd, const struct stat& before_read, off_t data_end, bool resets)
{
    struct stat status {};
    if (file_store_status(fd, status) != 0 || data_end > status.st_size ||
        !describes({{0, before_read.st_size, 0}, before_read.st_mtim}, status))
        return;
    store_record(fd, {new_chain(), status.st_size, data_end, resets}, status);
}

// The record moved on by the appended bytes, or removed.
void record_wall_append(int fd, const std::optional<WallRecord>& before, std::string_view appended)
{
    struct stat status {};
    const off_t expected_size = before ? before->size + static_cast<off_t>(appended.size()) : -1;
    if (!before || file_store_status(fd, status) != 0 || status.st_size != expected_size) {
        file_store_remove_attribute(fd, WALL_RECORD_ATTRIBUTE);
        return;
    }
    WallRecord carried = *before;
    carried.size = status.st_size;
    if (before->data_end == before->size) {
        const std::size_t mark = appended.find(CONTROL_Z);
        const std::string_view data = appended.substr(0, mark);
        carried.data_end = before->size + static_cast<off_t>(data.size());
        carried.resets = before->resets || may_hold_reset(data);
    }
    store_record(fd, carried, status);
}
