// What a web page was made from, kept on the page file itself (an extended
// attribute), so that the page's bytes stay the page's and the next renewal
// can go on from where this one stopped.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "wall/wall_reader.h"

struct PageRecord {
    std::uint64_t wall_chain = 0;    // the wall record's chain the page was read under
    off_t wall_offset = 0;           // the end of the wall's data the page shows
    std::uint64_t wall_digest = 0;   // of the wall's last bytes before wall_offset
    std::size_t most_rows = 0;       // the page's window: the wall's last rows it holds at most
    std::size_t page_rows = 0;       // the rows it holds
    bool saved_cursor_known = false; // a reading from the wall's start knows where a restore goes
    ReadingState reading;            // where the reading stood at wall_offset
};

// The record of the open page when it still describes the file (the size
// and modification time it was written with), otherwise nullopt (none, a
// changed page, a record this program cannot read, or extended attributes
// unsupported).
std::optional<PageRecord> current_page_record(int page_descriptor);
// Puts the record on the open page, with the page's size and modification
// time as they are now: the last thing before the page is moved into place.
// A failure (no room, no support) leaves the page without one.
void record_page(int page_descriptor, const PageRecord& record);
