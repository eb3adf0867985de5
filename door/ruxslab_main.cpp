// ruxslab: the graffiti wall door. The program start sets up what the
// subsystems keep for the whole run (the UART driver's port slots, the comm
// front end's defaults, the multitasker in use), then hands over to the main
// flow; run_program turns every way the run ends into its exit code.
//
// "ruxslab --watch NODE [DIRECTORY]" is no door run: it attaches the sysop's
// terminal to the console of the door running on that node without one (in
// the node directory, the current one unless given). --help, --version and
// any other "--" word are answered before anything is read or written; no
// BBS passes such a word, and the DOS switches keep their own rules.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "comm/comm.h"
#include "comm/uart_driver.h"
#include "console/environment.h"
#include "door/main_flow.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "platform/console/watch_attach.h"
#include "platform/process/process.h"
#include "platform/process/program_options.h"

namespace {

constexpr std::string_view WATCH_SWITCH = "--watch";
constexpr int HIGHEST_NODE = 255;

constexpr ProgramUsage RUXSLAB_USAGE = {
    "ruxslab",
    "usage: ruxslab [NODE] [/BRATE] [/CPORT] [/HLINE] [/L] [/MSUFFIX] [/NNODE]\n"
    "               [/PDIRECTORY] [/R] [/U[ON|OFF|AUTO]] [/V] [/W]\n"
    "       ruxslab --watch NODE [DIRECTORY]\n"
    "       ruxslab --help | --version\n"
    "The BBS starts the door in the node directory; see ruxslab(1).\n"};

// The node number of a watch, 0 when the text is none.
int watched_node(std::string_view text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos)
        return 0;
    int node = std::stoi(std::string(text));
    return node <= HIGHEST_NODE ? node : 0;
}

// "ruxslab --watch NODE [DIRECTORY]".
int watch(int argc, char** argv)
{
    int node = argc >= 3 ? watched_node(argv[2]) : 0;
    if (node == 0 || argc > 4) {
        std::fprintf(stderr, "usage: ruxslab --watch NODE [DIRECTORY]\n");
        return USAGE_ERROR_EXIT_CODE;
    }
    std::string directory = argc == 4 ? argv[3] : ".";
    return run_program(argc, argv, [&] { watch_attach(directory, watch_socket_name(node), node); });
}

}  // namespace

// The door program.
int main(int argc, char** argv)
{
    if (argc >= 2 && argv[1] == WATCH_SWITCH)
        return watch(argc, argv);
    for (int n = 1; n < argc; ++n)
        if (std::optional<int> code = answer_program_option(RUXSLAB_USAGE, argv[n]))
            return *code;
    return run_program(argc, argv, [] {
        uart_reset_slots();
        comm_reset_defaults();
        multitasker_in_use = detect_multitasker();
        ruxslab_main_flow();
    });
}
