// Control bytes in texts that go into files and messages: a name or title
// from outside (a drop file, a command line, a binary path list) must not
// carry bytes that act on the terminal of whoever reads the file later.
#pragma once

#include <string>
#include <string_view>

// True for the bytes a terminal acts on rather than shows: 0-31 and 127.
bool is_control_byte(char character);

// The text without its control bytes.
std::string without_control_bytes(std::string_view text);
