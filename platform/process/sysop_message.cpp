// Messages for the sysop on standard error.
//
// Deliberate choices:
// - The program's name is a fixed word set by the program, not argv[0]: a
//   BBS starts the door by whatever path it was given, and the sysop looks
//   for the program's own name in the BBS's logs.
// - A message is one write of one whole line, so that two nodes writing to
//   one log of the BBS never interleave within a line.
#include "platform/process/sysop_message.h"

#include <cstdio>
#include <cstring>

#include "platform/console/console.h"

namespace {

std::string program_name = "ruxslab";

}  // namespace

// Sets the name the messages begin with.
void set_sysop_message_program(std::string_view name)
{
    program_name = name;
}

// The name the messages begin with.
const std::string& sysop_message_program()
{
    return program_name;
}

// One line on standard error, after the program's name.
void tell_sysop(std::string_view text)
{
    std::string line = program_name;
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The line on the local screen, and on standard error when nobody sees it.
void report_to_sysop(std::string_view text)
{
    console_report_line(program_name + ": " + std::string(text));
}

// The operation, the path and the host's reason.
std::string file_failure_text(std::string_view operation, std::string_view path, int host_error)
{
    return file_failure_text(operation, path, std::string_view(std::strerror(host_error)));
}

// The operation, the path and the reason.
std::string file_failure_text(std::string_view operation, std::string_view path, std::string_view reason)
{
    std::string text(operation);
    text += ' ';
    text += path;
    text += ": ";
    text += reason;
    return text;
}
