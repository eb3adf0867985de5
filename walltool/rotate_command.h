// The subcommand "rotate": the wall's older lines moved to the old wall,
// both forms together, under the wall files' lock.
#pragma once

#include <span>
#include <string>

// "rotate [--keep N]": all but the newest N lines (none unless given) go.
int run_rotate_command(std::span<const std::string> arguments);
