// MSGID serials.
//
// Deliberate: a serial file under a lock, not the time alone, since two
// nodes may send in the same second; starting from the time keeps serials
// unique even when the file is lost, as long as fewer than one message a
// second is written on average.
#include "ftn/message_serial.h"

#include <charconv>
#include <ctime>

#include "ftn/ftn_text.h"
#include "ftn/locked_file.h"

// The next serial, written back before it is answered.
std::optional<std::uint32_t> next_message_serial(const std::string& serial_file)
{
    LockedFile file(serial_file);
    if (!file.is_open()) {
        return std::nullopt;
    }
    const std::string text = file.read_all();
    std::uint32_t last = 0;
    std::from_chars(text.data(), text.data() + text.size(), last, 16);
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t next = now > last ? now : last + 1;
    if (!file.replace(hex_text(next, 8) + "\n")) {
        return std::nullopt;
    }
    return next;
}
