// The software interrupts the programs raise: INT 10h and 11h (video BIOS),
// 14h (FOSSIL), 15h (system services), 21h (DOS version and DESQview check),
// 28h (DOS idle) and 2Fh (multiplex).
//
// The emulated PC is a VGA colour adapter in 80 x 25 text under DOS 5.00
// without DESQview, Windows or OS/2; the time-slice calls wait on the host
// for a few milliseconds, returning at once when input comes.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/pc/fossil_model.h"
#include "platform/pc/registers.h"


// The ways software_interrupt serves a call out of line: through a test's
// hook, and by the table of services.
extern bool software_interrupt_hooked;
void serve_hooked_interrupt(std::uint8_t number, Registers& registers);
void serve_interrupt(std::uint8_t number, Registers& registers);

// Raises a software interrupt; an interrupt nobody answers leaves the
// registers as they are. INT 14h, which the door raises four times for
// every byte it sends, goes straight to the FOSSIL, inline, so that where the
// function in AH is known the FOSSIL's own dispatch is made when built.
inline void software_interrupt(std::uint8_t number, Registers& registers)
{
    if (software_interrupt_hooked)
        serve_hooked_interrupt(number, registers);
    else if (number == FOSSIL_INTERRUPT)
        fossil_model_interrupt(registers);
    else
        serve_interrupt(number, registers);
}

// Test seam: the hook sees every call first; when it answers true the call
// counts as answered and goes no further. An empty hook removes it.
void set_software_interrupt_hook(std::function<bool(std::uint8_t number, Registers& registers)> hook);
