// The sysop's entries in the log.
#include "wall/wall_log.h"

#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "wall/wall_error.h"

// Appends the entries to the log as the door appends its lines.
void add_log_entries(const WallPaths& paths, std::string_view name,
                     const std::vector<std::string>& texts)
{
    TextFile log;
    check_dos_error(text_try_open_append(log, paths.log_file), paths.log_file);
    try {
        for (const std::string& text : texts)
            text_write_line(log, std::string(name) + " : " + text);
        text_close(log);
    } catch (const RuntimeError& error) {
        throw_tool_error(error, paths.log_file);
    }
}
