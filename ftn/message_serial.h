// The numbers of the wall's MSGIDs: unique per message over every node of
// the board and over years.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The next serial, kept in the file: one past the last one given, or the
// current time in seconds when that is larger. None when the file cannot be
// used.
std::optional<std::uint32_t> next_message_serial(const std::string& serial_file);
