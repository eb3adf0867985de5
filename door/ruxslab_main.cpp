// ruxslab: the graffiti wall door. The program start sets up what the
// subsystems keep for the whole run (the UART driver's port slots, the comm
// front end's defaults, the multitasker in use), then hands over to the main
// flow; run_program turns every way the run ends into its exit code.
#include "comm/comm.h"
#include "comm/uart_driver.h"
#include "console/environment.h"
#include "door/main_flow.h"
#include "doorcore/door_state.h"
#include "platform/process/process.h"

// The door program.
int main(int argc, char** argv)
{
    return run_program(argc, argv, [] {
        uart_reset_slots();
        comm_reset_defaults();
        door.multitasker = detect_multitasker();
        ruxslab_main_flow();
    });
}
