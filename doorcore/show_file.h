// Text file display: a file sent to the caller byte for byte and mirrored on
// the local screen through the local ANSI interpreter, paged when it is plain
// text, with Ctrl-S to pause and Ctrl-K or Ctrl-C to stop.
#pragma once

#include <string_view>

void show_file(std::string_view file_name);
