// Messages for the sysop on standard error, in the form Unix tools use:
// the program's name, a colon, the text ("ruxwall html: reading /bbs/rux/
// RUXSLAB.DAT: line 3 is missing").
#pragma once

#include <string>
#include <string_view>

// The name at the front of every message of this run: "ruxslab" unless the
// program sets its own ("ruxsetup", or "ruxwall html" for a subcommand).
void set_sysop_message_program(std::string_view name);
const std::string& sysop_message_program();

// Writes "PROGRAM: TEXT" and a newline to standard error in one write.
void tell_sysop(std::string_view text);

// The same line on the local screen, and on standard error whenever no
// terminal shows that screen.
void report_to_sysop(std::string_view text);

// "OPERATION PATH: REASON", the reason being the host's text for the error
// number (errno): "appending to /bbs/rux/GRAFITI.ANS: No such file or directory".
std::string file_failure_text(std::string_view operation, std::string_view path, int host_error);
// The same with a reason of our own ("short write").
std::string file_failure_text(std::string_view operation, std::string_view path, std::string_view reason);
