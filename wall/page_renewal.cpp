// Renewing a node's web page from where the last renewal stopped.
//
// Why the rows a page shows up to its last renewal stay: the wall's rows are
// the rows that scrolled out of the reading's screen and, at the end, the
// rows left on it. While the wall is only appended to, the bytes a renewal
// read stay, so the rows that scrolled out stay too, and a reading that goes
// on from where the last one stood (its screen and its interpreter, kept in
// the page's record) gives the rows a reading from the start gives. Only the
// rows that were still on the screen can change; they are rendered again
// with the new ones, the rest of the old page is copied.
//
// Deliberate choices:
// - The wall's record (wall_record.h) tells that the wall changed only by
//   appends since the page was made, under the same chain; without it, or
//   with a page that is not the one its record describes (another title, an
//   edit, another file), the page is rendered whole as always.
// - The chain alone cannot tell a wall put back from a copy that kept its
//   attribute and time (cp -a, rsync -X) and then grew by other lines: the
//   record also keeps a digest of the wall's last bytes before its offset,
//   and a wall whose bytes there differ has the page rendered whole.
// - A page made from a reading that began near the wall's end does not know
//   where the wall last saved the cursor: new bytes that may restore it
//   have the page rendered whole.
// - A page whose window the new rows cannot fill from the old page's rows
//   (a screen cleared, so that fewer rows than before remain) is rendered
//   whole too: the rows it would need have gone from the old page.
// - The new page is written beside the old one and moved into place whole,
//   as a whole renewal's. The old page is read a block at a time, not
//   mapped: a page another program cuts short meanwhile ends the copy (the
//   page is then rendered whole), where a mapping would end the program.
#include "wall/page_renewal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/ansi_local.h"
#include "wall/html_writer.h"
#include "wall/page_record.h"
#include "wall/wall_error.h"
#include "wall/wall_output.h"
#include "wall/wall_record.h"

namespace {

constexpr char ESCAPE = '\x1b';
constexpr char CARRIAGE_RETURN = '\r';
constexpr char RESTORE_CURSOR = 'u';

constexpr std::size_t COPY_BLOCK = 1 << 20;
constexpr std::size_t SEARCH_BLOCK = 65536;
constexpr std::size_t LONGEST_ROW_LINE = 4096;  // 80 cells, each a span of its own
constexpr off_t DIGESTED_BYTES = 4096;

// The bytes of the file from the offset, exactly length of them; nullopt
// when it has fewer or cannot be read.
std::optional<std::string> read_exactly(int descriptor, off_t offset, std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t done = 0; done < length;) {
        const ssize_t count = pread(descriptor, bytes.data() + done, length - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(count);
    }
    return bytes;
}

// The digest of the wall's last bytes before the offset; nullopt when they
// cannot be read.
std::optional<std::uint64_t> wall_digest(const OpenWall& wall, off_t offset)
{
    const off_t start = std::max<off_t>(0, offset - DIGESTED_BYTES);
    const std::optional<std::string> bytes = read_exactly(wall.descriptor, start, static_cast<std::size_t>(offset - start));
    if (!bytes)
        return std::nullopt;
    return std::hash<std::string_view>{}(*bytes);
}

// An open file, closed when the variable goes away.
struct OpenPage {
    int descriptor = -1;
    explicit OpenPage(const std::string& path) : descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenPage()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;
};

// Whether the bytes may restore a saved cursor: a sequence ended by the
// restore's final character, the interpreter in a sequence at the start or
// not. Wider than the interpreter (it may drop a sequence earlier), never
// narrower.
bool may_restore_cursor(std::string_view bytes, bool& in_sequence)
{
    for (const char byte : bytes) {
        if (byte == ESCAPE) {
            in_sequence = true;
        } else if (in_sequence && byte == CARRIAGE_RETURN) {
            in_sequence = false;
        } else if (in_sequence && ansi_is_final_character(byte)) {
            if (byte == RESTORE_CURSOR)
                return true;
            in_sequence = false;
        }
    }
    return false;
}

// The rows the wall's bytes after the record give, as lines of the page
// (the last most_rows of them), and where the reading stood at the end.
struct NewRows {
    std::deque<std::string> lines;
    ReadingState state;
};

// Reads the wall from the record's offset to its end, going on from the
// record's reading; nullopt when the bytes may restore a cursor the record
// does not know, or cannot be read.
std::optional<NewRows> rows_after(const OpenWall& wall, const PageRecord& record, off_t end)
{
    NewRows rows;
    const RowSink keep = [&rows, &record](const WallRow& row) {
        std::string line;
        append_html_row(line, shown_row(row));
        rows.lines.push_back(std::move(line));
        if (rows.lines.size() > record.most_rows)
            rows.lines.pop_front();
    };
    WallReading reading(keep, record.reading);
    bool in_sequence = record.reading.interpreter.ansi_in_sequence;
    bool restores = false;
    const int error = read_blocks(wall, record.wall_offset, end, [&](std::string_view block) {
        restores = !record.saved_cursor_known && may_restore_cursor(block, in_sequence);
        if (!restores)
            reading.feed(block);
        return !restores;
    });
    if (error != 0 || restores)
        return std::nullopt;
    rows.state = reading.state();
    reading.finish();
    return rows;
}

// The page's last rows that were still on the record's screen.
std::size_t screen_rows(const PageRecord& record)
{
    return std::min(static_cast<std::size_t>(shown_screen_rows(record.reading.screen)), record.page_rows);
}

// Where the old page's rows are: from the end of its head to the start of
// its end, the rows still on the record's screen last.
struct OldPage {
    int descriptor;
    off_t rows_start;
    off_t screen_rows_start;
};

// The start of the last count lines of the rows before end, looked for in
// the bytes a screen's rows can take; nullopt when they are not there.
std::optional<off_t> last_lines_start(int descriptor, off_t rows_start, off_t end, std::size_t count)
{
    const off_t window = std::min<off_t>(end - rows_start, static_cast<off_t>(count * LONGEST_ROW_LINE));
    const std::optional<std::string> bytes = read_exactly(descriptor, end - window, static_cast<std::size_t>(window));
    if (!bytes)
        return std::nullopt;
    std::size_t line_start = bytes->size();
    for (std::size_t line = 0; line < count; ++line) {
        if (line_start == 0)
            return std::nullopt;
        const std::size_t feed = line_start >= 2 ? bytes->rfind('\n', line_start - 2) : std::string::npos;
        if (feed == std::string::npos && window < end - rows_start)
            return std::nullopt;
        line_start = feed == std::string::npos ? 0 : feed + 1;
    }
    return end - window + static_cast<off_t>(line_start);
}

// The old page's rows, when it is made as the title makes it.
std::optional<OldPage> old_page_rows(int descriptor, off_t size, std::string_view title, const PageRecord& record)
{
    const std::string start = html_page_start(title);
    const std::string end = html_page_end();
    const off_t rows_end = size - static_cast<off_t>(end.size());
    if (rows_end < static_cast<off_t>(start.size()) || read_exactly(descriptor, 0, start.size()) != start ||
        read_exactly(descriptor, rows_end, end.size()) != end)
        return std::nullopt;
    const off_t rows_start = static_cast<off_t>(start.size());
    const std::optional<off_t> screen_rows_start =
        last_lines_start(descriptor, rows_start, rows_end, screen_rows(record));
    if (!screen_rows_start)
        return std::nullopt;
    return OldPage{descriptor, rows_start, *screen_rows_start};
}

// Where the rows start after the first count of them; nullopt when the
// rows before the screen's do not hold that many.
std::optional<off_t> after_lines(const OldPage& page, std::size_t count)
{
    off_t offset = page.rows_start;
    while (count > 0) {
        const std::size_t length = static_cast<std::size_t>(
            std::min<off_t>(page.screen_rows_start - offset, static_cast<off_t>(SEARCH_BLOCK)));
        const std::optional<std::string> block = read_exactly(page.descriptor, offset, length);
        if (length == 0 || !block)
            return std::nullopt;
        std::size_t position = 0;
        for (; count > 0; --count) {
            const std::size_t feed = block->find('\n', position);
            if (feed == std::string::npos)
                break;
            position = feed + 1;
        }
        offset += static_cast<off_t>(count > 0 ? block->size() : position);
    }
    return offset;
}

// Copies the old page's bytes from the offset up to its screen's rows to
// the output; false when the page ends before them.
bool copy_rows(ToolOutput& output, const OldPage& page, off_t offset)
{
    while (offset < page.screen_rows_start) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<off_t>(page.screen_rows_start - offset, static_cast<off_t>(COPY_BLOCK)));
        const std::optional<std::string> block = read_exactly(page.descriptor, offset, length);
        if (!block)
            return false;
        tool_output_write(output, *block);
        offset += static_cast<off_t>(length);
    }
    return true;
}

// How many of the rows that had scrolled out the new page keeps beside
// its new rows; nullopt when the old page does not hold that many.
std::optional<std::size_t> rows_to_keep(const PageRecord& record, std::size_t new_rows)
{
    const std::size_t scrolled_rows = record.page_rows - screen_rows(record);
    const std::size_t room = record.most_rows - new_rows;
    // A page below its window holds every row that scrolled out.
    if (record.page_rows < record.most_rows)
        return std::min(scrolled_rows, room);
    if (room > scrolled_rows)
        return std::nullopt;
    return room;
}

// Writes the page from its last renewal on, when the page's and the wall's
// records allow it; the record of the new page in next. Otherwise false,
// with nothing written (an old page cut short while it was copied has the
// output started again).
bool renew_from_record(ToolOutput& output, const OpenWall& wall, std::string_view title, std::size_t most_rows,
                       PageRecord& next)
{
    const OpenPage page(output.file.target);
    if (page.descriptor < 0)
        return false;
    const std::optional<PageRecord> record = current_page_record(page.descriptor);
    const std::optional<WallRecord> wall_record = current_wall_record(wall.descriptor);
    if (!record || !wall_record || record->most_rows != most_rows || record->wall_chain != wall_record->chain ||
        record->wall_offset > wall_record->data_end || wall_digest(wall, record->wall_offset) != record->wall_digest)
        return false;
    const std::optional<std::uint64_t> digest = record->wall_offset == wall_record->data_end
                                                    ? std::optional(record->wall_digest)
                                                    : wall_digest(wall, wall_record->data_end);
    if (!digest)
        return false;
    struct stat status {};
    if (fstat(page.descriptor, &status) != 0)
        return false;
    const std::optional<OldPage> old_page = old_page_rows(page.descriptor, status.st_size, title, *record);
    std::optional<NewRows> rows;
    if (old_page)
        rows = rows_after(wall, *record, wall_record->data_end);
    if (!rows)
        return false;
    const std::optional<std::size_t> kept = rows_to_keep(*record, rows->lines.size());
    std::optional<off_t> copy_start;
    if (kept)
        copy_start = after_lines(*old_page, record->page_rows - screen_rows(*record) - *kept);
    if (!copy_start)
        return false;
    tool_output_write(output, html_page_start(title));
    if (!copy_rows(output, *old_page, *copy_start)) {
        tool_output_open(output, std::string(output.name));
        return false;
    }
    for (const std::string& line : rows->lines)
        tool_output_write(output, line);
    tool_output_write(output, html_page_end());
    next = *record;
    next.wall_offset = wall_record->data_end;
    next.wall_digest = *digest;
    next.page_rows = *kept + rows->lines.size();
    next.reading = rows->state;
    return true;
}

// Writes the whole page; the record of it in next, when the wall has a
// record of the bytes read.
void render_whole(ToolOutput& output, std::string_view ansi_wall, std::string_view title, std::size_t most_rows,
                  std::optional<PageRecord>& next)
{
    LastWallRows rows(ansi_wall, most_rows);
    const std::size_t page_rows = write_html_page(output, rows, title);
    const std::optional<WallRecord> wall_record = current_wall_record(rows.wall().descriptor);
    if (!wall_record || wall_record->data_end != rows.end())
        return;
    const std::optional<std::uint64_t> digest = wall_digest(rows.wall(), rows.end());
    if (digest)
        next = PageRecord{wall_record->chain, rows.end(), *digest, most_rows, page_rows, rows.read_from_start(),
                          rows.end_state()};
}

}  // namespace

// The page from its last renewal on where the records allow, else whole;
// its record put on the new copy before it is moved into place.
PageRenewal renew_html_page(std::string_view ansi_wall, std::string_view page_name, std::string_view title,
                            std::size_t most_rows)
{
    ToolOutput output;
    tool_output_open(output, std::string(page_name));
    std::optional<PageRecord> next = PageRecord{};
    PageRenewal renewal = PageRenewal::FROM_LAST_RENEWAL;
    {
        OpenWall wall;
        if (open_wall(wall, ansi_wall) != 0 || !renew_from_record(output, wall, title, most_rows, *next))
            renewal = PageRenewal::WHOLE;
    }
    if (renewal == PageRenewal::WHOLE) {
        next.reset();
        render_whole(output, ansi_wall, title, most_rows, next);
    }
    tool_output_flush(output);
    if (next)
        record_page(output.file.descriptor, *next);
    tool_output_finish(output);
    return renewal;
}
