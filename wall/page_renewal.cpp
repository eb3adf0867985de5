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
// - A page made from a reading that began near the wall's end does not know
//   where the wall last saved the cursor: new bytes that may restore it
//   have the page rendered whole.
// - A page whose window the new rows cannot fill from the old page's rows
//   (a screen cleared, so that fewer rows than before remain) is rendered
//   whole too: the rows it would need have gone from the old page.
// - The new page is written beside the old one and moved into place whole,
//   as a whole renewal's; the old page is mapped, not read into memory.
#include "wall/page_renewal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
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

// The old page, mapped for reading; unmapped when it goes away.
class MappedPage {
public:
    MappedPage(int descriptor, std::size_t size) : size_(size)
    {
        void* mapped = size == 0 ? MAP_FAILED : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped != MAP_FAILED)
            data_ = static_cast<const char*>(mapped);
    }
    ~MappedPage()
    {
        if (data_ != nullptr)
            munmap(const_cast<char*>(data_), size_);
    }
    MappedPage(const MappedPage&) = delete;
    MappedPage& operator=(const MappedPage&) = delete;
    bool mapped() const { return data_ != nullptr; }
    std::string_view bytes() const { return {data_, size_}; }

private:
    const char* data_ = nullptr;
    std::size_t size_;
};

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

// The text without its last line (every line ends in a line feed).
std::string_view without_last_line(std::string_view text)
{
    const std::size_t before = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    return text.substr(0, before == std::string_view::npos ? 0 : before + 1);
}

// The old page's rows that stay, the last kept of the rows that had
// scrolled out (the page's last rows, those of the record's screen, left
// out); nullopt when the page is not made as the title makes it.
std::optional<std::string_view> staying_rows(std::string_view page, std::string_view title, const PageRecord& record,
                                             std::size_t kept)
{
    const std::string start = html_page_start(title);
    const std::string end = html_page_end();
    if (page.size() < start.size() + end.size() || !page.starts_with(start) || !page.ends_with(end))
        return std::nullopt;
    std::string_view rows = page.substr(start.size(), page.size() - start.size() - end.size());
    const std::size_t screen_rows =
        std::min(static_cast<std::size_t>(shown_screen_rows(record.reading.screen)), record.page_rows);
    for (std::size_t row = 0; row < screen_rows; ++row)
        rows = without_last_line(rows);
    for (std::size_t row = kept; row < record.page_rows - screen_rows; ++row) {
        const std::size_t line_end = rows.find('\n');
        if (line_end == std::string_view::npos)
            return std::nullopt;
        rows.remove_prefix(line_end + 1);
    }
    return rows;
}

// How many of the rows that had scrolled out the new page keeps beside
// its new rows; nullopt when the old page does not hold that many.
std::optional<std::size_t> rows_to_keep(const PageRecord& record, std::size_t new_rows)
{
    const std::size_t screen_rows =
        std::min(static_cast<std::size_t>(shown_screen_rows(record.reading.screen)), record.page_rows);
    const std::size_t scrolled_rows = record.page_rows - screen_rows;
    const std::size_t room = record.most_rows - new_rows;
    // A page below its window holds every row that scrolled out.
    if (record.page_rows < record.most_rows)
        return std::min(scrolled_rows, room);
    if (room > scrolled_rows)
        return std::nullopt;
    return room;
}

// Writes the page from its last renewal on, when the page's and the wall's
// records allow it; the record of the new page in next.
bool renew_from_record(ToolOutput& output, const OpenWall& wall, std::string_view title, std::size_t most_rows,
                       PageRecord& next)
{
    const OpenPage page(output.file.target);
    if (page.descriptor < 0)
        return false;
    const std::optional<PageRecord> record = current_page_record(page.descriptor);
    const std::optional<WallRecord> wall_record = current_wall_record(wall.descriptor);
    if (!record || !wall_record || record->most_rows != most_rows || record->wall_chain != wall_record->chain ||
        record->wall_offset > wall_record->data_end)
        return false;
    struct stat status {};
    if (fstat(page.descriptor, &status) != 0)
        return false;
    const MappedPage old_page(page.descriptor, static_cast<std::size_t>(status.st_size));
    std::optional<NewRows> rows;
    if (old_page.mapped())
        rows = rows_after(wall, *record, wall_record->data_end);
    if (!rows)
        return false;
    const std::optional<std::size_t> kept = rows_to_keep(*record, rows->lines.size());
    std::optional<std::string_view> staying;
    if (kept)
        staying = staying_rows(old_page.bytes(), title, *record, *kept);
    if (!staying)
        return false;
    tool_output_write(output, html_page_start(title));
    tool_output_write(output, *staying);
    for (const std::string& line : rows->lines)
        tool_output_write(output, line);
    tool_output_write(output, html_page_end());
    next = *record;
    next.wall_offset = wall_record->data_end;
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
    if (wall_record && wall_record->data_end == rows.end())
        next = PageRecord{wall_record->chain, rows.end(), most_rows, page_rows, rows.read_from_start(),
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
