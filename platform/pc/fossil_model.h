// The FOSSIL driver of the emulated PC, reached through INT 14h with the
// port in DX (COM1 = 0): functions 00h to 05h and 08h to 0Ah over the COM
// port's host line. A port whose line cannot be opened has no FOSSIL: every
// call answers as the BIOS serial services do for a missing port (AH = 80h,
// time-out), so function 04h does not answer 1954h.
//
// The status call (03h) and transmit (01h), the four calls of every byte
// the door sends, are inline, so that where the door raises them they are
// answered without a dispatch; the other functions are in the table.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host/host_line.h"
#include "platform/pc/com_ports.h"
#include "platform/pc/registers.h"

inline constexpr std::uint8_t FOSSIL_INTERRUPT = 0x14;
inline constexpr std::uint8_t FOSSIL_TRANSMIT_FUNCTION = 0x01;
inline constexpr std::uint8_t FOSSIL_STATUS_FUNCTION = 0x03;
inline constexpr std::uint16_t FOSSIL_TIMED_OUT = 0x8000;  // AH = 80h, as for a missing port

// The status word of function 03h for each set of a host line's status bits.
extern const std::array<std::uint16_t, HostLine::STATUS_BIT_SETS> FOSSIL_STATUS_WORDS;

// Transmit's wait for room, while carrier holds.
void fossil_model_wait_for_room(HostLine& line);
// The function of AH from the table; an absent one leaves the registers alone.
void fossil_model_function(HostLine& line, Registers& registers);

// 03h: status, from what the host line has already seen.
inline void fossil_model_status(HostLine& line, Registers& registers)
{
    registers.ax = FOSSIL_STATUS_WORDS[line.status()];
}

// 01h: transmit, waiting for room while carrier holds.
inline void fossil_model_transmit(HostLine& line, Registers& registers)
{
    if (!line.clear_to_send())
        fossil_model_wait_for_room(line);
    line.gather(registers.al());
    fossil_model_status(line, registers);
}

// INT 14h, inline in every call the door makes.
[[gnu::always_inline]] inline void fossil_model_interrupt(Registers& registers)
{
    HostLine* line = com_ports_fossil_line(registers.dx + 1);
    if (line == nullptr)
        registers.ax = FOSSIL_TIMED_OUT;
    else if (registers.ah() == FOSSIL_STATUS_FUNCTION)
        fossil_model_status(*line, registers);
    else if (registers.ah() == FOSSIL_TRANSMIT_FUNCTION)
        fossil_model_transmit(*line, registers);
    else
        fossil_model_function(*line, registers);
}
