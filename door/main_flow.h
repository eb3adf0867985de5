// The door's main flow: start-up, the title and main menu, and the four
// screens that show the wall files and the instructions.
#pragma once

#include <string>

// The caller's first and last name with a blank between, for the log lines.
extern std::string caller_full_name;

void ruxslab_main_flow();
