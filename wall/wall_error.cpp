// The wall's failures.
#include "wall/wall_error.h"

#include "exitlog/exit_report.h"
#include "platform/dos/dos_errors.h"

namespace {

// The message: the host's detail, or the name and the DOS error's text.
std::string failure_message(int error, std::string detail, std::string_view what)
{
    return detail.empty() ? std::string(what) + ": " + error_text(error) : std::move(detail);
}

}  // namespace

// Turns a DOS error number into the sysop's message.
void check_dos_error(int error, std::string_view what)
{
    if (error != 0)
        throw ToolError(failure_message(error, take_file_failure(error), what), error);
}

// Turns a run-time error into the sysop's message.
void throw_tool_error(const RuntimeError& error, std::string_view what)
{
    throw ToolError(failure_message(error.number(), error.detail(), what), error.number());
}
