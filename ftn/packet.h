// A type 2+ packet as the writer takes it and the reader gives it back: the
// header's addresses, password and time, and the packed messages in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ftn/ftn_address.h"

// The time in the packet header (month 0-11, as the format has it).
struct PacketTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

struct PacketHeader {
    FtnAddress origin;
    FtnAddress destination;
    std::string password;  // at most 8 characters, empty for none
    PacketTime time;
};

// One packed message. The 2D addresses are per hop; the author's system is
// named only in the text (MSGID, origin line).
struct PackedMessage {
    std::uint16_t origin_node = 0;
    std::uint16_t destination_node = 0;
    std::uint16_t origin_net = 0;
    std::uint16_t destination_net = 0;
    std::uint16_t attribute = 0;
    std::string date_time;  // "DD Mon YY  HH:MM:SS"
    std::string to;         // at most 35 characters
    std::string from;       // at most 35 characters
    std::string subject;    // at most 71 characters
    std::string text;       // CR-ended lines, no NUL
};

struct Packet {
    PacketHeader header;
    std::vector<PackedMessage> messages;
};

inline constexpr std::size_t PACKET_HEADER_SIZE = 58;
inline constexpr std::size_t PACKET_NAME_LIMIT = 35;
inline constexpr std::size_t PACKET_SUBJECT_LIMIT = 71;
inline constexpr std::size_t PACKET_PASSWORD_LIMIT = 8;
inline constexpr std::size_t PACKET_DATE_TIME_SIZE = 20;
inline constexpr std::uint16_t PACKET_TYPE_2 = 2;
inline constexpr std::uint16_t PACKED_MESSAGE_TYPE = 2;
inline constexpr std::uint16_t CAPABILITY_TYPE_2_PLUS = 0x0001;
inline constexpr std::uint16_t POINT_NET = 0xFFFF;  // the older point form's origin net
