// The reaction to a lost carrier: the sysop is told on the local screen only
// (the caller is gone), and the run ends as every end the door causes does.
#include "doorcore/carrier_loss.h"

#include "exitlog/exit_report.h"
#include "platform/console/console.h"

// Tells the sysop and ends the run.
void carrier_lost()
{
    console_write_line();
    console_write_line("Carrier Dropped, returning to BBS.");
    end_program(NORMAL_TERMINATION);
}
