// The door's main flow: start-up, the title and main menu, and the four
// screens that show the wall files and the instructions.
#pragma once

#include <string>

// The caller's first and last name with a blank between, for the log lines.
extern std::string caller_full_name;

// The door program: ruxslab_start, ruxslab_main_menu, then the normal end.
void ruxslab_main_flow();
void ruxslab_start();
void ruxslab_main_menu();  // returns when the caller chooses Quit
