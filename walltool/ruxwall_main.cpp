// ruxwall: the wall beyond the door. Run in a node directory, it reads the
// path list RUXSLAB.DAT as the door does and shows the wall elsewhere (a web
// page, JSON, a logon screen) or takes lines out of it.
//
// The first word names the subcommand (walltool/subcommands.cpp), or is
// --help, --version or another "--" word, answered before anything is read.
// A subcommand ends with 0; a failure is told on standard error with exit
// code 1, a bad command line with its usage and exit code 2. "--help" among
// a subcommand's words shows that subcommand's usage.
#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/process/program_options.h"
#include "platform/process/sysop_message.h"
#include "walltool/subcommands.h"
#include "walltool/tool_support.h"

namespace {

constexpr int FAILURE = 1;
constexpr std::string_view HELP_WORD = "--help";

// The usage of every subcommand, or of one.
std::string usage_text(const Subcommand* only)
{
    std::string text = "usage:\n";
    for (const Subcommand& subcommand : wall_subcommands())
        if (only == nullptr || only == &subcommand)
            text += "  ruxwall " + std::string(subcommand.usage) + "\n";
    if (only == nullptr)
        text += "  ruxwall --help | --version\n";
    return text;
}

}  // namespace

// Runs the subcommand the first word names.
int main(int argc, char** argv)
{
    set_sysop_message_program("ruxwall");
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string usage = usage_text(nullptr);
    if (!words.empty())
        if (std::optional<int> code = answer_program_option({"ruxwall", usage}, words.front()))
            return *code;
    const Subcommand* subcommand = words.empty() ? nullptr : find_subcommand(words.front());
    if (subcommand == nullptr) {
        if (!words.empty())
            tell_sysop("unknown subcommand " + words.front());
        std::cerr << usage;
        return USAGE_ERROR_EXIT_CODE;
    }
    set_sysop_message_program("ruxwall " + std::string(subcommand->name));
    const std::span<const std::string> arguments = std::span(words).subspan(1);
    if (std::ranges::find(arguments, HELP_WORD) != arguments.end()) {
        std::cout << usage_text(subcommand);
        return 0;
    }
    try {
        return subcommand->run(arguments);
    } catch (const UsageError& error) {
        tell_sysop(error.what());
        std::cerr << usage_text(subcommand);
        return USAGE_ERROR_EXIT_CODE;
    } catch (const ToolError& error) {
        tell_sysop(error.what());
        return FAILURE;
    }
}
