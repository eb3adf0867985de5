// Reads a type 2 or 2+ packet.
#pragma once

#include <string>
#include <string_view>

#include "ftn/packet.h"

struct PacketReading {
    Packet packet;       // the header and every message read whole
    std::string error;   // empty when the packet was read to its end mark
};

// Reads the packet. A packet that is cut short, is not of type 2, holds a
// message of another type or a header string over its limit, or lacks its
// end mark has an error; the messages before the fault are still given.
PacketReading read_packet(std::string_view bytes);
