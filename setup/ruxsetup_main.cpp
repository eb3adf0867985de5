// ruxsetup: the sysop's setup program for the graffiti wall door. It takes
// no parameters but --help and --version (another "--" word is a usage
// error), answered before anything is read or written; run_program turns
// its end into the exit code.
#include <optional>

#include "platform/process/process.h"
#include "platform/process/program_options.h"
#include "platform/process/sysop_message.h"
#include "setup/setup_menu.h"

namespace {

constexpr ProgramUsage RUXSETUP_USAGE = {
    "ruxsetup",
    "usage: ruxsetup\n"
    "       ruxsetup --help | --version\n"
    "Run it in a node directory (one holding RUXSLAB.DAT); see ruxsetup(1).\n"};

}  // namespace

// Runs the setup program's main flow.
int main(int argc, char** argv)
{
    set_sysop_message_program("ruxsetup");
    for (int n = 1; n < argc; ++n)
        if (std::optional<int> code = answer_program_option(RUXSETUP_USAGE, argv[n]))
            return *code;
    return run_program(argc, argv, setup_main_menu);
}
