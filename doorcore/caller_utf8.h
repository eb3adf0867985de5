// The caller's side of the door's text for a UTF-8 terminal: the door's
// text, its files and the sysop's screen are code page 437, and only the
// bytes on the caller's line are UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

// The UTF-8 form of a code page 437 byte: the byte itself below 80h (control
// characters act as they always have), the glyph's UTF-8 bytes from 80h on.
std::string_view code_page_437_utf8(std::uint8_t byte);

// One byte of the door's text to the caller: as it is, or for a UTF-8
// caller in its UTF-8 form.
void send_caller_byte(std::uint8_t byte);
