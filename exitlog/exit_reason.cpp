// Exit reasons: the texts of an exit code, the line shown for a normal end,
// and end_program, the one way the door's own code ends the run.
#include <string>

#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/process/process.h"

namespace {

constexpr const char* NORMAL_TERMINATION_TEXT = "Normal Termination";
constexpr int ERRORLEVEL_MASK = 0xFF;

// The local screen's line, until the door hands in its output.
void write_local_line(std::string_view text)
{
    console_write_line(text);
}

void (*exit_line_writer)(std::string_view text) = write_local_line;

}  // namespace

// Ends the run with the exit code; never returns.
void end_program(int code)
{
    exit_program(code);
}

// "Normal Termination" for 0, otherwise the code in decimal.
std::string exit_reason_text(int code)
{
    if (code == NORMAL_TERMINATION)
        return NORMAL_TERMINATION_TEXT;
    return std::to_string(code);
}

// Tells the caller and the local screen of a normal end (by the errorlevel
// the BBS sees); nothing for any other end.
void show_exit_reason(int code)
{
    if ((code & ERRORLEVEL_MASK) == NORMAL_TERMINATION)
        exit_line_writer(exit_reason_text(NORMAL_TERMINATION));
}

// Hands in the writer of the normal end's line.
void set_exit_line_writer(void (*writer)(std::string_view text))
{
    exit_line_writer = writer;
}
