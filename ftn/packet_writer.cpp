// The packet writer.
//
// Deliberate: the point's packet is written in the plain type 2+ form (the
// real net in origNet, zones and points in the type 2+ fields, the capability
// word and its byte-swapped copy), which every tosser reads; the older form
// with origNet FFFFh is only read. The product code is FEh (none assigned).
#include "ftn/packet_writer.h"

#include <algorithm>

namespace {

constexpr std::uint8_t PRODUCT_CODE_LOW = 0xFE;
constexpr std::uint8_t REVISION_MAJOR = 2;
constexpr std::uint8_t REVISION_MINOR = 0;

// Appends a little-endian 16-bit word.
void put_word(std::string& bytes, std::uint16_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

// Appends the text up to its first NUL and at most limit bytes, then a NUL.
void put_string(std::string& bytes, const std::string& text, std::size_t limit)
{
    bytes.append(text.substr(0, std::min(limit, text.find('\0'))));
    bytes += '\0';
}

// Appends a field of exactly size bytes, the text NUL-padded or cut.
void put_fixed(std::string& bytes, const std::string& text, std::size_t size)
{
    std::string field = text.substr(0, std::min(size, text.find('\0')));
    field.resize(size, '\0');
    bytes += field;
}

// The 58-byte header.
void put_header(std::string& bytes, const PacketHeader& header)
{
    const PacketTime& time = header.time;
    put_word(bytes, header.origin.node);
    put_word(bytes, header.destination.node);
    for (std::uint16_t field : {time.year, time.month, time.day, time.hour, time.minute, time.second}) {
        put_word(bytes, field);
    }
    put_word(bytes, 0);  // baud
    put_word(bytes, PACKET_TYPE_2);
    put_word(bytes, header.origin.net);
    put_word(bytes, header.destination.net);
    bytes += static_cast<char>(PRODUCT_CODE_LOW);
    bytes += static_cast<char>(REVISION_MAJOR);
    put_fixed(bytes, header.password, PACKET_PASSWORD_LIMIT);
    put_word(bytes, header.origin.zone);
    put_word(bytes, header.destination.zone);
    put_word(bytes, 0);  // auxNet
    put_word(bytes, static_cast<std::uint16_t>(CAPABILITY_TYPE_2_PLUS << 8));  // capValid
    bytes += '\0';       // product code, high byte
    bytes += static_cast<char>(REVISION_MINOR);
    put_word(bytes, CAPABILITY_TYPE_2_PLUS);
    put_word(bytes, header.origin.zone);
    put_word(bytes, header.destination.zone);
    put_word(bytes, header.origin.point);
    put_word(bytes, header.destination.point);
    bytes.append(4, '\0');  // product data
}

// One packed message.
void put_message(std::string& bytes, const PackedMessage& message)
{
    put_word(bytes, PACKED_MESSAGE_TYPE);
    for (std::uint16_t field : {message.origin_node, message.destination_node, message.origin_net,
                                message.destination_net, message.attribute}) {
        put_word(bytes, field);
    }
    put_word(bytes, 0);  // cost
    put_fixed(bytes, message.date_time, PACKET_DATE_TIME_SIZE - 1);
    bytes += '\0';
    put_string(bytes, message.to, PACKET_NAME_LIMIT);
    put_string(bytes, message.from, PACKET_NAME_LIMIT);
    put_string(bytes, message.subject, PACKET_SUBJECT_LIMIT);
    put_string(bytes, message.text, message.text.size());
}

}  // namespace

// Header, messages and the end mark.
std::string write_packet(const Packet& packet)
{
    std::string bytes;
    put_header(bytes, packet.header);
    for (const PackedMessage& message : packet.messages) {
        put_message(bytes, message);
    }
    put_word(bytes, 0);
    return bytes;
}
