// The outgoing queue file: one entry a line, "serial TAB author TAB text",
// LF-ended.
//
// Deliberate: a line keeps the MSGID serial it was given when accepted, so a
// packet sent twice (a kill between writing it and emptying the queue) is
// one message to every tosser, not two. New entries are only appended, in
// one write, and the queue is emptied only after the packet is in place.
#include "ftn/outgoing_queue.h"

#include <charconv>

#include "ftn/ftn_text.h"
#include "ftn/locked_file.h"

namespace {

constexpr char FIELD_SEPARATOR = '\t';

// The fields of one entry, or false when it is not a whole one.
bool read_entry(std::string_view line, OutgoingLine& entry)
{
    const std::size_t first = line.find(FIELD_SEPARATOR);
    const std::size_t second = first == std::string_view::npos ? first : line.find(FIELD_SEPARATOR, first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    auto [end, error] = std::from_chars(line.data(), line.data() + first, entry.serial, 16);
    if (error != std::errc() || end != line.data() + first) {
        return false;
    }
    entry.author = line.substr(first + 1, second - first - 1);
    entry.pipe_text = line.substr(second + 1);
    return true;
}

}  // namespace

// One line per entry.
std::string queue_text(const std::vector<OutgoingLine>& lines)
{
    std::string text;
    for (const OutgoingLine& line : lines) {
        text += hex_text(line.serial, 8) + FIELD_SEPARATOR + line.author + FIELD_SEPARATOR + line.pipe_text + "\n";
    }
    return text;
}

// The whole entries of the text.
std::vector<OutgoingLine> read_queue_text(const std::string& text)
{
    std::vector<OutgoingLine> lines;
    for (std::string_view line : whole_lines(text)) {
        OutgoingLine entry;
        if (read_entry(line, entry)) {
            lines.push_back(std::move(entry));
        }
    }
    return lines;
}

// Queued and new lines in one send; the queue emptied or grown after it.
bool send_with_queue(const std::string& queue_file, const std::vector<OutgoingLine>& new_lines,
                     const std::function<bool(const std::vector<OutgoingLine>&)>& send)
{
    LockedFile queue(queue_file);
    if (!queue.is_open()) {
        send(new_lines);
        return false;
    }
    std::vector<OutgoingLine> lines = read_queue_text(queue.read_all());
    const bool had_queued_lines = !lines.empty();
    lines.insert(lines.end(), new_lines.begin(), new_lines.end());
    if (send(lines)) {
        return !had_queued_lines || queue.replace({});
    }
    return queue.append(queue_text(new_lines));
}
