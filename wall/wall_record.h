// What is known of the ANSI wall's bytes without reading them: an extended
// attribute on the wall, made by a reader that looked at every byte and
// carried by every append under the wall lock. Only a shortcut: without it
// (none, stale, or attributes unsupported) everything reads the bytes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

// The attribute's name.
inline constexpr const char* WALL_RECORD_ATTRIBUTE = "user.ruxslab.wall";

// What is known of the ANSI wall's bytes without reading them.
struct WallRecord {
    std::uint64_t chain;  // the same as long as the wall changed only by recorded appends
    off_t size;           // the wall's size when recorded
    off_t data_end;       // its first Ctrl-Z, or size when there is none
    bool resets = true;   // false when [0, data_end) surely holds no colour reset
};

// The open wall's record when it still describes the file (same size and
// modification time as recorded), otherwise nullopt (none, stale, or extended
// attributes unsupported).
std::optional<WallRecord> current_wall_record(int fd);
// After a reader has looked at every byte of [0, data_end) (data_end its first
// Ctrl-Z or the size it read to): a record with a new chain, made only when
// the file still has the size and modification time it had before the read;
// resets false when the reader saw none.
void record_wall_read(int fd, const struct stat& before_read, off_t data_end, bool resets = true);
// After an append under the wall lock: `before` is current_wall_record() taken
// under the same lock just before it, `appended` the bytes written. The record
// carried to the new size (same chain) when before was current; removed otherwise.
void record_wall_append(int fd, const std::optional<WallRecord>& before, std::string_view appended);
