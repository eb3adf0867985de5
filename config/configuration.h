// The door's configuration: the command line and the node's control file,
// read once at start-up into `door` and `comm`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the command line, then the control file: the name given with the /M
// suffix put before its extension, or "dorvex.ctl" when that cannot be
// opened. A missing file ends the run with run-time error 104, a BBSTYPE or
// STATUS word outside its table with exit code 0.
void read_configuration(std::string_view control_file_name);

// Every key the control file may hold, in the order of the key table, the
// FTN keys last.
std::vector<std::string_view> control_file_keys();

// The letters of the command line's switches (/B, /C, ...), in upper case.
std::string command_switch_letters();
