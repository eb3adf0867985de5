// The wall tool's subcommands: one row each, with its name, its usage line
// and the function that runs it with the words after its name.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct Subcommand {
    std::string_view name;
    std::string_view usage;
    int (*run)(std::span<const std::string> arguments);
};

// Every row, in the order the usage lists them.
std::span<const Subcommand> wall_subcommands();
// The row with the name; nullptr when there is none.
const Subcommand* find_subcommand(std::string_view name);
