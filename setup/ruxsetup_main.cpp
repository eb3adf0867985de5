// ruxsetup: the sysop's setup program for the graffiti wall door. It takes
// no parameters; run_program turns its end into the exit code.
#include "platform/process/process.h"
#include "platform/process/sysop_message.h"
#include "setup/setup_menu.h"

// Runs the setup program's main flow.
int main(int argc, char** argv)
{
    set_sysop_message_program("ruxsetup");
    return run_program(argc, argv, setup_main_menu);
}
