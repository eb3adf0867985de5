// The colour-code language at work: coded texts shown to the caller and the
// local screen, written into ANSI files, stripped to plain text, and the
// key wait after a screen.
#pragma once

#include <string>
#include <string_view>

struct TextFile;

void write_coded_line(std::string_view text);
void write_coded_file_line(TextFile& file, std::string_view text);
std::string strip_codes(std::string_view text);
void wait_any_key();
