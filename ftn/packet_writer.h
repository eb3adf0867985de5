// Writes a type 2+ packet: the 58-byte header, the packed messages and the
// 16-bit zero that ends it.
#pragma once

#include <string>

#include "ftn/packet.h"

// The bytes of the packet. Names, subject and password longer than the
// format allows are cut (a tosser throws away a packet with a longer one);
// a NUL inside a text field is the caller's mistake and is cut there too.
std::string write_packet(const Packet& packet);
