// Reading a wall's last rows from near its end.
//
// Why a reading from a reset gives the same rows as one from the start: an
// ESC always begins a fresh sequence, and a sequence whose first parameter
// is 0 sets every colour and the interpreter's bold, blink and colour
// whatever they were; after it, bytes that never move the cursor up or to
// a place, restore it or clear the screen keep the cursor's row rising to
// the bottom, so 25 line feeds later the cursor is on the screen's last row
// and the next line feed scrolls, wherever either reading began. From the
// first line end after that (CR LF: column 1), both readings hold the same
// bottom row, cells and colours, and every later byte does the same to
// both; the 24 rows above it differ and are passed over.
//
// Deliberate choices:
// - The sequences allowed after the reset are the ones that act only at and
//   after the cursor: colours (without 2, which clears the screen), clearing
//   to the line's end, moves right, left and down. Anything else (another
//   sequence, a form feed, a sequence broken by other bytes or cut by the
//   end) makes the bytes before it needed again; a number of more than two
//   digits does too, as the interpreter reads two at most.
// - The end of a wall is its first Ctrl-Z, as when the door shows it, and
//   only looking at every byte tells where that is: the one cost that grows
//   with the wall, kept to a search of the mapped file, and made once: the
//   search leaves the wall's record (wall_record.h), and while the record
//   is current (the door's and the import's appends carry it) its end is
//   taken instead.
// - The window read from the end grows until it holds a reset with enough
//   line feeds after it: fourfold, or at once to what the last window's
//   line feeds per byte say is needed, so that many rows asked for cost one
//   scan of about their bytes, not a series of windows each scanning the
//   last again. Of the resets found, one every 256 line feeds is kept, so
//   the window is scanned in bounded memory and the reading starts at most
//   that many lines before it has to.
#include "wall/wall_tail.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "wall/wall_reader.h"
#include "wall/wall_record.h"

namespace {

constexpr char ESCAPE = '\x1b';
constexpr char FORM_FEED = '\x0c';
constexpr char CONTROL_Z = '\x1a';
constexpr char LINE_FEED = '\n';
constexpr char CARRIAGE_RETURN = '\r';
constexpr std::string_view RESET_START = "\x1b[0";
constexpr std::string_view LOCAL_FINALS = "mKkCDB";  // act only at and after the cursor
constexpr int MOST_DIGITS = 2;
constexpr int CLEARING_PARAMETER = 2;
constexpr off_t FIRST_WINDOW = 64 * 1024;
constexpr off_t WINDOW_GROWTH = 4;
constexpr double ESTIMATE_MARGIN = 1.25;  // for lines longer further back
constexpr std::size_t RESET_SPACING = 256;   // line feeds between the resets kept
constexpr std::size_t SETTLING_LINE_FEEDS = 25;
constexpr std::size_t ROWS_ABOVE_BOTTOM = 24;
constexpr off_t MAPPED_STRETCH = 2 << 20;  // mapped pages count as the process's memory

// Where the scan of the bytes stands.
enum class ScanState { UNKNOWN, GROUND, AFTER_ESCAPE, PARAMETERS };

// A reset sequence and the line feeds before it.
struct Reset {
    off_t start;
    std::size_t line_feeds;
};

// The scan of a window: the resets kept since the last byte that makes the
// bytes before it needed.
struct TailScan {
    ScanState state = ScanState::UNKNOWN;
    off_t sequence_start = 0;
    std::size_t parameters = 0;  // ended so far in the sequence
    int digits = 0;              // of the parameter being read
    int value = 0;
    bool resets = false;         // the first parameter is 0
    bool clears = false;         // a parameter is 2
    std::size_t line_feeds = 0;
    std::vector<Reset> resets_kept;
    bool failed = false;  // a larger window would fail at the same byte
};

// The bytes before this one are needed again.
void fail(TailScan& scan)
{
    scan.state = ScanState::UNKNOWN;
    scan.resets_kept.clear();
    scan.failed = true;
}

// The end of a parameter of the sequence.
void end_parameter(TailScan& scan)
{
    if (scan.parameters == 0)
        scan.resets = scan.digits > 0 && scan.value == 0;
    if (scan.digits > 0 && scan.value == CLEARING_PARAMETER)
        scan.clears = true;
    ++scan.parameters;
    scan.digits = 0;
    scan.value = 0;
}

// A complete sequence with an allowed final character.
void end_sequence(TailScan& scan, char final_character)
{
    end_parameter(scan);
    if (final_character == 'm' && scan.clears) {
        fail(scan);
        return;
    }
    scan.state = ScanState::GROUND;
    const bool spaced =
        scan.resets_kept.empty() || scan.line_feeds - scan.resets_kept.back().line_feeds >= RESET_SPACING;
    if (final_character == 'm' && scan.resets && spaced)
        scan.resets_kept.push_back({scan.sequence_start, scan.line_feeds});
}

// A byte inside a sequence's parameters.
void scan_parameter_byte(TailScan& scan, char byte)
{
    if (byte >= '0' && byte <= '9') {
        scan.value = scan.value * 10 + (byte - '0');
        if (++scan.digits > MOST_DIGITS)
            fail(scan);
    } else if (byte == ';') {
        end_parameter(scan);
    } else if (LOCAL_FINALS.find(byte) != std::string_view::npos) {
        end_sequence(scan, byte);
    } else {
        fail(scan);
    }
}

// One byte of the window at its offset.
void scan_byte(TailScan& scan, char byte, off_t offset)
{
    if (scan.state == ScanState::AFTER_ESCAPE) {
        if (byte == '[') {
            scan.state = ScanState::PARAMETERS;
            scan.parameters = 0;
            scan.digits = 0;
            scan.value = 0;
            scan.resets = false;
            scan.clears = false;
            return;
        }
        fail(scan);
    } else if (scan.state == ScanState::PARAMETERS) {
        if (byte != ESCAPE) {
            scan_parameter_byte(scan, byte);
            return;
        }
        fail(scan);
    }
    if (byte == ESCAPE) {
        scan.state = ScanState::AFTER_ESCAPE;
        scan.sequence_start = offset;
    } else if (byte == LINE_FEED) {
        ++scan.line_feeds;
    } else if (byte == FORM_FEED && scan.state == ScanState::GROUND) {
        fail(scan);
    }
}

// A block of the window from its offset: the text between sequences taken
// a stretch at a time, as nearly every byte of a wall is.
void scan_block(TailScan& scan, std::string_view block, off_t offset)
{
    for (std::size_t position = 0; position < block.size();) {
        if (scan.state != ScanState::UNKNOWN && scan.state != ScanState::GROUND) {
            scan_byte(scan, block[position], offset + static_cast<off_t>(position));
            ++position;
            continue;
        }
        const std::size_t escape = std::min(block.find(ESCAPE, position), block.size());
        const std::string_view text = block.substr(position, escape - position);
        scan.line_feeds += static_cast<std::size_t>(std::count(text.begin(), text.end(), LINE_FEED));
        if (scan.state == ScanState::GROUND && text.find(FORM_FEED) != std::string_view::npos)
            fail(scan);
        if (escape < block.size())
            scan_byte(scan, ESCAPE, offset + static_cast<off_t>(escape));
        position = escape + 1;
    }
}

// What a scan of a window found: the latest reset with the line feeds
// asked for after it (0 when none), whether a larger window would fail too,
// and the line feeds the window holds.
struct WindowScan {
    off_t start = 0;
    bool failed = false;
    std::size_t line_feeds = 0;
};

// Scans the window for its latest reset with at least the line feeds after it.
int find_reset(const OpenWall& wall, off_t window_start, off_t end, std::size_t line_feeds_after,
               WindowScan& found)
{
    TailScan scan;
    off_t offset = window_start;
    const int error = read_blocks(wall, window_start, end, [&scan, &offset](std::string_view block) {
        scan_block(scan, block, offset);
        offset += static_cast<off_t>(block.size());
        return true;
    });
    if (error != 0)
        return error;
    if (scan.state == ScanState::AFTER_ESCAPE || scan.state == ScanState::PARAMETERS)
        fail(scan);
    found = {0, scan.failed, scan.line_feeds};
    for (const Reset& reset : scan.resets_kept)
        if (scan.line_feeds - reset.line_feeds >= line_feeds_after)
            found.start = reset.start;
    return 0;
}

// The next window to scan: large enough, at the line feeds per byte of the
// last one, to hold the line feeds wanted and a kept reset before them, and
// at least WINDOW_GROWTH times the last.
off_t next_window(off_t window, std::size_t line_feeds_seen, std::size_t line_feeds_wanted)
{
    const off_t grown = window * WINDOW_GROWTH;
    if (line_feeds_seen == 0)
        return grown;
    const double bytes_per_line_feed = static_cast<double>(window) / static_cast<double>(line_feeds_seen);
    const auto estimate = static_cast<off_t>(bytes_per_line_feed * static_cast<double>(line_feeds_wanted + RESET_SPACING) *
                                             ESTIMATE_MARGIN);
    return std::max(grown, estimate);
}

// The first Ctrl-Z from the offset on, read block by block.
int read_data_end(const OpenWall& wall, off_t offset, off_t& end)
{
    off_t found = -1;
    const int error = read_blocks(wall, offset, end, [&offset, &found](std::string_view block) {
        const void* mark = std::memchr(block.data(), CONTROL_Z, block.size());
        if (mark != nullptr) {
            found = offset + (static_cast<const char*>(mark) - block.data());
            return false;
        }
        offset += static_cast<off_t>(block.size());
        return true;
    });
    if (found >= 0)
        end = found;
    return error;
}

// The first Ctrl-Z up to the file's size and whether the bytes before it
// hold the start of a reset, a mapped stretch at a time (no copy; each
// reaching into the next by a reset's length but one, so that none is
// missed across their border), or read block by block where the file
// cannot be mapped.
int search_data_end(const OpenWall& wall, off_t& end, bool& any_reset)
{
    constexpr off_t OVERLAP = static_cast<off_t>(RESET_START.size()) - 1;
    any_reset = false;
    for (off_t offset = 0; offset < end; offset += MAPPED_STRETCH) {
        const std::size_t length = static_cast<std::size_t>(std::min(MAPPED_STRETCH + OVERLAP, end - offset));
        void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, wall.descriptor, offset);
        if (mapped == MAP_FAILED) {
            any_reset = true;
            return read_data_end(wall, offset, end);
        }
        const void* mark = std::memchr(mapped, CONTROL_Z, length);
        const std::size_t searched =
            mark == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(mark) - static_cast<const char*>(mapped));
        any_reset = any_reset || memmem(mapped, searched, RESET_START.data(), RESET_START.size()) != nullptr;
        munmap(mapped, length);
        if (mark != nullptr) {
            end = offset + static_cast<off_t>(searched);
            return 0;
        }
    }
    return 0;
}

}  // namespace

// With a current record, its end and whether it holds a reset (the bytes
// after its size searched, when the wall grew since the record was looked
// at); otherwise a search of every byte, which leaves a fresh record.
int wall_data_end(const OpenWall& wall, off_t& end, bool& any_reset)
{
    const std::optional<WallRecord> record = current_wall_record(wall.descriptor);
    struct stat status {};
    if (fstat(wall.descriptor, &status) != 0)
        return note_file_failure(FileOperation::READING, wall.path, errno);
    end = status.st_size;
    if (record && record->size <= end) {
        any_reset = record->resets || record->size < end;
        if (record->data_end < record->size) {
            end = record->data_end;
            return 0;
        }
        return read_data_end(wall, record->size, end);
    }
    const int error = search_data_end(wall, end, any_reset);
    if (error == 0)
        record_wall_read(wall.descriptor, status, end, any_reset);
    return error;
}

// Windows from the end, growing until one holds a reset far enough back;
// a window with a byte that needs what comes before it ends the search, as
// every larger window holds that byte too.
int find_wall_tail_start(const OpenWall& wall, off_t end, std::size_t count, off_t& start)
{
    const std::size_t line_feeds_after = count + 2 * SETTLING_LINE_FEEDS;
    for (off_t window = FIRST_WINDOW;;) {
        const off_t window_start = end > window ? end - window : 0;
        WindowScan found;
        if (const int error = find_reset(wall, window_start, end, line_feeds_after, found); error != 0)
            return error;
        start = found.start;
        if (start != 0 || found.failed || window_start == 0)
            return 0;
        window = next_window(window, found.line_feeds, line_feeds_after);
    }
}

// Reads the span, noting the first row the 25th line end settles.
int read_wall_from(const OpenWall& wall, off_t start, off_t end, const RowSink& sink, std::size_t& trusted_rows,
                   ReadingState* end_state)
{
    std::size_t emitted = 0;
    const RowSink counting = [&emitted, &sink](const WallRow& row) {
        ++emitted;
        sink(row);
    };
    WallReading reading(counting);
    std::optional<std::size_t> rows_before_settled;
    if (start == 0)
        rows_before_settled = 0;
    std::size_t line_feeds = 0;
    char previous = 0;
    const int error = read_blocks(wall, start, end, [&](std::string_view block) {
        for (std::size_t from = 0; !rows_before_settled;) {
            const std::size_t line_feed = block.find(LINE_FEED, from);
            if (line_feed == std::string_view::npos)
                break;
            const char before = line_feed > 0 ? block[line_feed - 1] : previous;
            from = line_feed + 1;
            if (++line_feeds >= SETTLING_LINE_FEEDS && before == CARRIAGE_RETURN) {
                reading.feed(block.substr(0, from));
                rows_before_settled = emitted + ROWS_ABOVE_BOTTOM;
                block.remove_prefix(from);
                previous = LINE_FEED;
            }
        }
        if (!block.empty())
            previous = block.back();
        reading.feed(block);
        return true;
    });
    const std::size_t scrolled = emitted;
    if (end_state != nullptr)
        *end_state = reading.state();
    reading.finish();
    trusted_rows = rows_before_settled && scrolled >= *rows_before_settled ? emitted - *rows_before_settled : 0;
    return error;
}
