// The start-up error line of the control-file and drop-file readers, shown
// on the local screen (the caller's line is not open yet), and what the
// sysop needs to put it right.
#pragma once

#include <string>
#include <string_view>

// BEL BEL, "ERROR: " and the message on a line of its own, BEL BEL; then the
// detail, when there is one, as a line of its own in the form Unix tools
// use ("ruxslab: DETAIL"); then a pause of 2000 ms. Without a terminal to
// show the local screen, both lines go to standard error too.
void show_startup_error(std::string_view message, std::string_view detail = {});

// The full host path a DOS name stands for, as the sysop is told it.
std::string host_path_of(std::string_view dos_name);

// The text with every control byte written as \xNN, so that a file's bytes
// quoted to the sysop never act on his terminal.
std::string quoted_text(std::string_view text);
