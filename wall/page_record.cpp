// The page's record as an extended attribute of the page file.
//
// Deliberate choices:
// - The page's size and modification time (to the nanosecond) are in the
//   record: a page edited, appended to or written by another program no
//   longer matches, and is rendered whole. A page put back whole with its
//   record (a copy that keeps attributes) still matches, and rightly: the
//   record describes those bytes.
// - The reading's screen goes in as two planes, glyphs and attributes, each
//   packed in runs (a wall's screen is mostly a few colours and blank row
//   ends), so the record stays well inside the few kilobytes a file system
//   keeps for a file's attributes. A screen too varied to fit is no error:
//   the page then has no record.
// - The format starts with its version; any other version, or bytes that do
//   not read back whole, count as no record.
// - The count of bells the screen has rung is left out: it shows nowhere.
#include "wall/page_record.h"

#include <sys/stat.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/file_store.h"

namespace {

constexpr const char* ATTRIBUTE_NAME = "user.ruxslab.page";
constexpr std::uint8_t FORMAT_VERSION = 2;
constexpr std::size_t SCREEN_CELLS = SCREEN_COLUMNS * SCREEN_ROWS;
constexpr std::size_t LONGEST_RUN = 128;
constexpr std::size_t SHORTEST_REPEAT = 3;
constexpr int NANOSECONDS_PER_SECOND = 1000000000;

// The record's bytes as they are written.
class RecordWriter {
public:
    // An unsigned number in eight bytes, lowest first.
    void number(std::uint64_t value)
    {
        for (int byte = 0; byte < 8; ++byte)
            bytes_ += static_cast<char>((value >> (8 * byte)) & 0xFF);
    }
    void byte(std::uint8_t value) { bytes_ += static_cast<char>(value); }
    void text(std::string_view value)
    {
        byte(static_cast<std::uint8_t>(value.size()));
        bytes_ += value;
    }
    // The plane in runs: a header byte n below 128 before n + 1 bytes as
    // they are, 257 - n copies of the next byte above 128.
    void packed(std::span<const std::uint8_t> plane)
    {
        for (std::size_t at = 0; at < plane.size();) {
            std::size_t repeat = 1;
            while (at + repeat < plane.size() && repeat < LONGEST_RUN && plane[at + repeat] == plane[at])
                ++repeat;
            if (repeat >= SHORTEST_REPEAT) {
                byte(static_cast<std::uint8_t>(257 - repeat));
                byte(plane[at]);
                at += repeat;
                continue;
            }
            const std::size_t start = at;
            while (at < plane.size() && at - start < LONGEST_RUN && !repeats_from(plane, at))
                ++at;
            byte(static_cast<std::uint8_t>(at - start - 1));
            bytes_.append(reinterpret_cast<const char*>(plane.data() + start), at - start);
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Whether a run worth packing starts at the byte.
    static bool repeats_from(std::span<const std::uint8_t> plane, std::size_t at)
    {
        return at + SHORTEST_REPEAT <= plane.size() && plane[at + 1] == plane[at] && plane[at + 2] == plane[at];
    }

    std::string bytes_;
};

// The record's bytes read back; once a read runs past the end, every later
// one gives 0 and whole() is false.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int byte = 0; byte < 8; ++byte)
            value |= static_cast<std::uint64_t>(this->byte()) << (8 * byte);
        return value;
    }
    std::uint8_t byte()
    {
        if (at_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::string text()
    {
        const std::size_t length = byte();
        if (failed_ || bytes_.size() - at_ < length) {
            failed_ = true;
            return {};
        }
        std::string value(bytes_.substr(at_, length));
        at_ += length;
        return value;
    }
    // A packed plane that must fill exactly the span.
    void packed(std::span<std::uint8_t> plane)
    {
        for (std::size_t at = 0; at < plane.size() && !failed_;) {
            const std::uint8_t header = byte();
            const bool repeat = header > 128;
            const std::size_t length = repeat ? 257u - header : header + 1u;
            if (header == 128 || plane.size() - at < length) {
                failed_ = true;
                return;
            }
            for (std::size_t copy = 0; copy < length; ++copy)
                plane[at + copy] = repeat && copy > 0 ? plane[at] : byte();
            at += length;
        }
    }
    bool whole() const { return !failed_ && at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The page's modification time in nanoseconds.
std::uint64_t modification_time(const struct stat& status)
{
    return static_cast<std::uint64_t>(status.st_mtim.tv_sec) * NANOSECONDS_PER_SECOND +
           static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
}

// The screen's glyphs and attributes as two planes.
std::array<std::array<std::uint8_t, SCREEN_CELLS>, 2> screen_planes(const ScreenModel& screen)
{
    std::array<std::array<std::uint8_t, SCREEN_CELLS>, 2> planes{};
    for (std::size_t cell = 0; cell < SCREEN_CELLS; ++cell) {
        planes[0][cell] = screen.cells[cell].character;
        planes[1][cell] = screen.cells[cell].attribute;
    }
    return planes;
}

// Writes where the reading stood: the screen, then the interpreter.
void write_reading(RecordWriter& writer, const ReadingState& reading)
{
    const ScreenModel& screen = reading.screen;
    for (int value : {screen.window.left, screen.window.top, screen.window.right, screen.window.bottom,
                      screen.cursor_column, screen.cursor_row, screen.video_mode})
        writer.byte(static_cast<std::uint8_t>(value));
    for (std::uint8_t value : {screen.attribute, screen.cursor_start, screen.cursor_end})
        writer.byte(value);
    writer.byte(screen.cursor_hidden);
    for (const auto& plane : screen_planes(screen))
        writer.packed(plane);
    const AnsiLocalState& state = reading.interpreter;
    for (bool flag : {state.ansi_in_sequence, state.ansi_after_esc, state.ansi_bold, state.ansi_blink,
                      state.ansi_reset_seen, state.ansi_attr_seen, state.ansi_fore_seen, state.ansi_back_seen})
        writer.byte(flag);
    for (std::uint8_t value : {state.ansi_fore, state.ansi_saved_column, state.ansi_saved_row})
        writer.byte(value);
    writer.text(state.ansi_sequence);
}

// Reads where the reading stood, in the order written.
void read_reading(RecordReader& reader, ReadingState& reading)
{
    ScreenModel& screen = reading.screen;
    for (int* value : {&screen.window.left, &screen.window.top, &screen.window.right, &screen.window.bottom,
                       &screen.cursor_column, &screen.cursor_row, &screen.video_mode})
        *value = reader.byte();
    for (std::uint8_t* value : {&screen.attribute, &screen.cursor_start, &screen.cursor_end})
        *value = reader.byte();
    screen.cursor_hidden = reader.byte() != 0;
    std::array<std::array<std::uint8_t, SCREEN_CELLS>, 2> planes{};
    for (auto& plane : planes)
        reader.packed(plane);
    for (std::size_t cell = 0; cell < SCREEN_CELLS; ++cell)
        screen.cells[cell] = {planes[0][cell], planes[1][cell]};
    AnsiLocalState& state = reading.interpreter;
    for (bool* flag : {&state.ansi_in_sequence, &state.ansi_after_esc, &state.ansi_bold, &state.ansi_blink,
                       &state.ansi_reset_seen, &state.ansi_attr_seen, &state.ansi_fore_seen, &state.ansi_back_seen})
        *flag = reader.byte() != 0;
    for (std::uint8_t* value : {&state.ansi_fore, &state.ansi_saved_column, &state.ansi_saved_row})
        *value = reader.byte();
    state.ansi_sequence = reader.text();
}

}  // namespace

// The record, read and checked against the page's size and time.
std::optional<PageRecord> current_page_record(int page_descriptor)
{
    std::string bytes;
    struct stat status {};
    if (file_store_get_attribute(page_descriptor, ATTRIBUTE_NAME, bytes) != 0 ||
        file_store_status(page_descriptor, status) != 0)
        return std::nullopt;
    RecordReader reader(bytes);
    if (reader.byte() != FORMAT_VERSION)
        return std::nullopt;
    const std::uint64_t page_size = reader.number();
    const std::uint64_t page_time = reader.number();
    PageRecord record;
    record.wall_chain = reader.number();
    record.wall_offset = static_cast<off_t>(reader.number());
    record.wall_digest = reader.number();
    record.most_rows = reader.number();
    record.page_rows = reader.number();
    record.saved_cursor_known = reader.byte() != 0;
    read_reading(reader, record.reading);
    if (!reader.whole() || page_size != static_cast<std::uint64_t>(status.st_size) ||
        page_time != modification_time(status))
        return std::nullopt;
    return record;
}

// Writes the record with the page's size and time.
void record_page(int page_descriptor, const PageRecord& record)
{
    struct stat status {};
    if (file_store_status(page_descriptor, status) != 0)
        return;
    RecordWriter writer;
    writer.byte(FORMAT_VERSION);
    writer.number(static_cast<std::uint64_t>(status.st_size));
    writer.number(modification_time(status));
    writer.number(record.wall_chain);
    writer.number(static_cast<std::uint64_t>(record.wall_offset));
    writer.number(record.wall_digest);
    writer.number(record.most_rows);
    writer.number(record.page_rows);
    writer.byte(record.saved_cursor_known);
    write_reading(writer, record.reading);
    file_store_set_attribute(page_descriptor, ATTRIBUTE_NAME, writer.bytes());
}
