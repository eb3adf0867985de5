// The drop file the BBS left for this caller, or the local logon when the
// door runs without a BBS: fills the caller's fields of `door` and brings
// them into one normal form.
#pragma once

#include <string>
#include <string_view>

// Runs the reader that `door.bbs_type` selects (the local logon for type 1),
// then upper-cases the caller's names, turns node 0 into 1 and caps the time
// left at `door.max_time`. Ends the run through drop_error when the drop
// file cannot be opened.
void read_drop_file();

struct FullName {
    std::string first;
    std::string last;
};

struct NameSplitRules {
    bool nul_is_blank = false;
    bool to_upper_case = false;
};

// A full name split at blanks: the first blank switches from the first name
// to the last, every blank is dropped ('AB CD EF' gives "AB" and "CDEF").
FullName split_name(std::string_view text, NameSplitRules rules = {});

// A drop file that cannot be opened: the start-up error with its message
// and, for the sysop, the detail (the file tried and why it failed); then
// the end of the run with exit code 0.
[[noreturn]] void drop_error(std::string_view message, std::string_view detail);

// A drop file that made the run local while no terminal shows the local
// screen: nobody could take part in that session, so the sysop is told which
// file and which of its lines made it local, and the run ends with exit code
// 0. Nothing for any other run.
void end_unseen_local_run();

// A remote run that the drop file leaves on no COM port the door has (port 0,
// or beyond COM4) and no /H names a line for: the door has no line to open
// and ends at its first look for carrier, so the sysop is told which file
// left it so. Nothing for any other run.
void tell_caller_without_port();
