// The subcommand "rotate".
//
// Deliberate: without --keep the wall is emptied into the old wall, as a
// sysop starting a fresh wall would; the nodes' pages are renewed under the
// same lock as the rotation.
#include "walltool/rotate_command.h"

#include <iostream>
#include <limits>

#include "platform/dos/file_lock.h"
#include "wall/node_pages.h"
#include "wall/wall_rotate.h"
#include "walltool/tool_support.h"

// Moves the lines under the lock and tells how many went.
int run_rotate_command(std::span<const std::string> arguments)
{
    const ToolArguments parsed = parse_tool_arguments(arguments, {"--keep"});
    if (!parsed.words.empty())
        throw UsageError("unexpected word " + parsed.words.front());
    const std::optional<std::string> keep_text = tool_option(parsed, "--keep");
    const std::size_t keep =
        keep_text ? tool_count(*keep_text, "--keep", std::numeric_limits<std::uint32_t>::max(), 0)
                  : 0;
    const WallPaths paths =
        tool_wall_paths({&WallPaths::ansi_wall, &WallPaths::ascii_wall, &WallPaths::log_file,
                         &WallPaths::ansi_old_wall, &WallPaths::ascii_old_wall});
    FileLock lock;
    check_dos_error(wall_lock_try(lock, paths), paths.ansi_wall);
    const RotatedLines rotated = rotate_wall(paths, keep);
    std::cout << "rotated: " << rotated.ascii_lines << " lines to " << paths.ascii_old_wall
              << ", " << rotated.ansi_lines << " to " << paths.ansi_old_wall << "\n";
    renew_node_pages(paths, node_pages());
    return 0;
}
