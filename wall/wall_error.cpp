// The wall's failures.
#include "wall/wall_error.h"

#include "exitlog/exit_report.h"

// Turns a DOS error number into the sysop's message.
void check_dos_error(int error, std::string_view what)
{
    if (error != 0)
        throw ToolError(std::string(what) + ": " + error_text(error), error);
}
