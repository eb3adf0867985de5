// What the door still watches while its output waits for a caller who does
// not take it: the time limit, the sysop's F7, F8 and F10, and Ctrl-Break.
#pragma once

// One look; ends the run when the time is up or the sysop ejects the caller.
void watch_while_output_waits();
