// The packet reader.
//
// Deliberate: the reader is strict where a tosser is (type 2 only, the
// 35/35/71 limits, the end mark) so that a packet the wall keeps is one the
// network would have kept, but it hands back every message it read whole
// before a fault: those messages carry MSGIDs, and a tosser imports them too.
// The type 2+ fields are trusted only when the capability word and its
// swapped copy agree; the older point form (origNet FFFFh) is read as well.
#include "ftn/packet_reader.h"

#include <cstdint>

namespace {

// The bytes still to read, and how reading them fails.
struct PacketCursor {
    std::string_view bytes;
    std::size_t position = 0;

    bool has(std::size_t count) const { return bytes.size() - position >= count; }
};

// A little-endian 16-bit word at an offset of the header.
std::uint16_t word_at(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

// The next word, the cursor moving past it.
std::uint16_t take_word(PacketCursor& cursor)
{
    std::uint16_t value = word_at(cursor.bytes, cursor.position);
    cursor.position += 2;
    return value;
}

// A NUL-terminated string of at most limit characters; false when it is
// longer or its NUL is missing.
bool take_string(PacketCursor& cursor, std::size_t limit, std::string& text)
{
    std::string_view rest = cursor.bytes.substr(cursor.position);
    std::size_t end = rest.find('\0');
    if (end == std::string_view::npos || end > limit) {
        return false;
    }
    text = std::string(rest.substr(0, end));
    cursor.position += end + 1;
    return true;
}

// The header's fields: 2+ where the capability word is valid, else plain 2.
PacketHeader read_header(std::string_view bytes)
{
    PacketHeader header;
    header.origin = {word_at(bytes, 0x22), word_at(bytes, 0x14), word_at(bytes, 0x00), 0};
    header.destination = {word_at(bytes, 0x24), word_at(bytes, 0x16), word_at(bytes, 0x02), 0};
    header.time = {word_at(bytes, 0x04), word_at(bytes, 0x06), word_at(bytes, 0x08),
                   word_at(bytes, 0x0A), word_at(bytes, 0x0C), word_at(bytes, 0x0E)};
    std::string_view password = bytes.substr(0x1A, PACKET_PASSWORD_LIMIT);
    header.password = std::string(password.substr(0, password.find('\0')));
    const std::uint16_t capability = word_at(bytes, 0x2C);
    const std::uint16_t swapped_copy = word_at(bytes, 0x28);
    const bool type_2_plus = (capability & CAPABILITY_TYPE_2_PLUS) != 0 &&
                             capability == static_cast<std::uint16_t>(swapped_copy >> 8 | swapped_copy << 8);
    if (type_2_plus) {
        header.origin.zone = word_at(bytes, 0x2E);
        header.destination.zone = word_at(bytes, 0x30);
        header.origin.point = word_at(bytes, 0x32);
        header.destination.point = word_at(bytes, 0x34);
        if (header.origin.net == POINT_NET && header.origin.point != 0) {
            header.origin.net = word_at(bytes, 0x26);
        }
    }
    return header;
}

// One packed message after its type word; an error text when it is cut or
// malformed.
std::string read_message(PacketCursor& cursor, PackedMessage& message)
{
    constexpr std::size_t FIXED_PART = 12 + PACKET_DATE_TIME_SIZE;
    if (!cursor.has(FIXED_PART)) {
        return "message cut short";
    }
    message.origin_node = take_word(cursor);
    message.destination_node = take_word(cursor);
    message.origin_net = take_word(cursor);
    message.destination_net = take_word(cursor);
    message.attribute = take_word(cursor);
    take_word(cursor);  // cost
    std::string_view date_time = cursor.bytes.substr(cursor.position, PACKET_DATE_TIME_SIZE);
    message.date_time = std::string(date_time.substr(0, date_time.find('\0')));
    cursor.position += PACKET_DATE_TIME_SIZE;
    if (!take_string(cursor, PACKET_NAME_LIMIT, message.to) ||
        !take_string(cursor, PACKET_NAME_LIMIT, message.from) ||
        !take_string(cursor, PACKET_SUBJECT_LIMIT, message.subject)) {
        return "message header string too long or cut short";
    }
    if (!take_string(cursor, cursor.bytes.size(), message.text)) {
        return "message text cut short";
    }
    return {};
}

}  // namespace

// The header, then messages until the end mark.
PacketReading read_packet(std::string_view bytes)
{
    PacketReading reading;
    if (bytes.size() < PACKET_HEADER_SIZE) {
        reading.error = "packet header cut short";
        return reading;
    }
    if (word_at(bytes, 0x12) != PACKET_TYPE_2) {
        reading.error = "not a type 2 packet";
        return reading;
    }
    reading.packet.header = read_header(bytes);
    PacketCursor cursor{bytes, PACKET_HEADER_SIZE};
    for (;;) {
        if (!cursor.has(2)) {
            reading.error = "packet end mark missing";
            return reading;
        }
        const std::uint16_t type = take_word(cursor);
        if (type == 0) {
            return reading;
        }
        if (type != PACKED_MESSAGE_TYPE) {
            reading.error = "message of type " + std::to_string(type);
            return reading;
        }
        PackedMessage message;
        reading.error = read_message(cursor, message);
        if (!reading.error.empty()) {
            return reading;
        }
        reading.packet.messages.push_back(std::move(message));
    }
}
