// The table of the wall tool's subcommands. A new subcommand is a file of
// its own with its run function and one row here.
#include "walltool/subcommands.h"

#include <array>

#include "walltool/ftn_command.h"
#include "walltool/last_lines_command.h"
#include "walltool/list_command.h"
#include "walltool/page_commands.h"
#include "walltool/remove_command.h"
#include "walltool/rotate_command.h"

namespace {

constexpr std::array SUBCOMMANDS = {
    Subcommand{"html", "html [--last N] [--title TEXT] [--output FILE]", run_html_command},
    Subcommand{"json", "json [--last N] [--output FILE]", run_json_command},
    Subcommand{"remove", "remove N | remove --match TEXT", run_remove_command},
    Subcommand{"rotate", "rotate [--keep N]", run_rotate_command},
    Subcommand{"list", "list [--last N] [--utf8]", run_list_command},
    Subcommand{"ansi", "ansi [--last N] [--utf8] [--output FILE]", run_ansi_command},
    Subcommand{"ascii", "ascii [--last N] [--utf8] [--output FILE]", run_ascii_command},
    Subcommand{"ftn", "ftn import [/Mxx]", run_ftn_command},
};

}  // namespace

// The whole table.
std::span<const Subcommand> wall_subcommands()
{
    return SUBCOMMANDS;
}

// Looks a subcommand up by its name.
const Subcommand* find_subcommand(std::string_view name)
{
    for (const Subcommand& subcommand : SUBCOMMANDS)
        if (subcommand.name == name)
            return &subcommand;
    return nullptr;
}
