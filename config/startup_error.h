// The start-up error line of the control-file and drop-file readers, shown
// on the local screen only (the caller's line is not open yet).
#pragma once

#include <string_view>

// BEL BEL, "ERROR: " and the message on a line of its own, BEL BEL, then a
// pause of 2000 ms.
void show_startup_error(std::string_view message);
