// The number conversion shared by the command line, the control file and
// every drop-file reader.
#pragma once

#include <cstdint>
#include <string_view>

// A whole word as a number: blanks around it skipped, an optional "+" or "-",
// then decimal digits, or "$" and hexadecimal digits. Empty, malformed or
// beyond a signed 32-bit number gives 0. The caller cuts the result to the
// width of its field.
std::int32_t text_to_number(std::string_view text);
