// The local ANSI interpreter: shows on the local text window what ANSI
// sequences sent to the caller do on his terminal (cursor moves, clears,
// colours), for the file display's local copy.
#pragma once

#include <string_view>

void ansi_reset();
void ansi_local_char(char character);
void ansi_local_text(std::string_view text);
