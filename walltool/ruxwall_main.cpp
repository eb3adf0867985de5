// ruxwall: the wall beyond the door. Run in a node directory, it reads the
// path list RUXSLAB.DAT as the door does and shows the wall elsewhere (a web
// page, JSON, a logon screen) or takes lines out of it.
//
// The first word names the subcommand (walltool/subcommands.cpp). A
// subcommand ends with 0; a failure is told on standard error with exit
// code 1, a bad command line with its usage and exit code 2.
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "platform/process/sysop_message.h"
#include "walltool/subcommands.h"
#include "walltool/tool_support.h"

namespace {

constexpr int FAILURE = 1;
constexpr int BAD_USAGE = 2;

// The usage of every subcommand, or of one.
void show_usage(const Subcommand* only)
{
    std::cerr << "usage:\n";
    for (const Subcommand& subcommand : wall_subcommands())
        if (only == nullptr || only == &subcommand)
            std::cerr << "  ruxwall " << subcommand.usage << "\n";
}

}  // namespace

// Runs the subcommand the first word names.
int main(int argc, char** argv)
{
    set_sysop_message_program("ruxwall");
    const std::vector<std::string> words(argv + 1, argv + argc);
    const Subcommand* subcommand = words.empty() ? nullptr : find_subcommand(words.front());
    if (subcommand == nullptr) {
        if (!words.empty())
            tell_sysop("unknown subcommand " + words.front());
        show_usage(nullptr);
        return BAD_USAGE;
    }
    set_sysop_message_program("ruxwall " + std::string(subcommand->name));
    try {
        return subcommand->run(std::span(words).subspan(1));
    } catch (const UsageError& error) {
        tell_sysop(error.what());
        show_usage(subcommand);
        return BAD_USAGE;
    } catch (const ToolError& error) {
        tell_sysop(error.what());
        return FAILURE;
    }
}
