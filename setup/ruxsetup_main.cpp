// ruxsetup: the sysop's setup program for the graffiti wall door. Without
// words it shows its menu; a first word names a command that does the same
// work without screens (setup/setup_commands.cpp). --help and --version
// (another "--" word is a usage error) are answered before anything is read
// or written; run_program turns the menu's end into the exit code.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process.h"
#include "platform/process/program_options.h"
#include "platform/process/sysop_message.h"
#include "setup/setup_commands.h"
#include "setup/setup_menu.h"

namespace {

const ProgramUsage RUXSETUP_USAGE = {"ruxsetup", SETUP_USAGE};

}  // namespace

// Runs the command the words name, or the setup program's main flow.
int main(int argc, char** argv)
{
    set_sysop_message_program("ruxsetup");
    for (int n = 1; n < argc; ++n)
        if (std::optional<int> code = answer_program_option(RUXSETUP_USAGE, argv[n]))
            return *code;
    if (argc < 2)
        return run_program(argc, argv, setup_main_menu);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (std::optional<int> code = run_setup_command(words))
        return *code;
    tell_sysop("unknown command " + words.front());
    std::cerr << SETUP_USAGE;
    return USAGE_ERROR_EXIT_CODE;
}
