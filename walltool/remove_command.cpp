// The subcommand "remove".
//
// Deliberate: the lock is taken before the command line is read, and a line
// number is looked up in the wall under it, so the line removed is the one
// the number names at that moment; the nodes' pages are renewed under it
// too, so no page shows a removed line once the command has ended.
#include "walltool/remove_command.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "platform/dos/file_lock.h"
#include "platform/process/sysop_message.h"
#include "wall/node_pages.h"
#include "wall/wall_remove.h"
#include "walltool/tool_support.h"

namespace {

// What the command line asks for.
RemovalRequest asked_request(std::span<const std::string> arguments)
{
    const ToolArguments parsed = parse_tool_arguments(arguments, {"--match"});
    const std::optional<std::string> match = tool_option(parsed, "--match");
    if (match && parsed.words.empty()) {
        if (match->empty())
            throw UsageError("--match needs a text to look for");
        return {0, match};
    }
    if (!match && parsed.words.size() == 1)
        return {tool_count(parsed.words.front(), "the line number",
                           std::numeric_limits<std::uint32_t>::max()),
                std::nullopt};
    throw UsageError("give a line number or --match TEXT");
}

}  // namespace

// Takes the lines out under the lock and tells what went.
int run_remove_command(std::span<const std::string> arguments)
{
    const WallPaths paths = tool_wall_paths({&WallPaths::ansi_wall, &WallPaths::ascii_wall, &WallPaths::log_file});
    FileLock lock;
    check_dos_error(wall_lock_try(lock, paths), paths.ansi_wall);
    const RemovedLines removed = remove_wall_lines(paths, asked_request(arguments));

    for (const std::string& text : removed.texts)
        std::cout << "removed: " << text << "\n";
    if (removed.ansi_lines != removed.texts.size())
        tell_sysop(std::to_string(removed.texts.size()) + " lines taken out of " +
                   paths.ascii_wall + " but " + std::to_string(removed.ansi_lines) + " out of " +
                   paths.ansi_wall);
    renew_node_pages(paths, node_pages());
    return 0;
}
