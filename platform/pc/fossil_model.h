// The FOSSIL driver of the emulated PC, reached through INT 14h with the
// port in DX (COM1 = 0): functions 00h to 05h and 08h to 0Ah over the COM
// port's host line. A port whose line cannot be opened has no FOSSIL: every
// call answers as the BIOS serial services do for a missing port (AH = 80h,
// time-out), so function 04h does not answer 1954h.
#pragma once

#include "platform/pc/software_interrupts.h"

void fossil_model_interrupt(Registers& registers);
