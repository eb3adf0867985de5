// The FOSSIL calls. Only AX is read back, and only the answer of function
// 04h is tested; the rate codes are a table, and a rate it does not hold is
// set as 19200, as FOSSILs without the high rates expect.
#include "comm/fossil.h"

#include <array>

#include "comm/comm.h"
#include "platform/pc/software_interrupts.h"

namespace {

constexpr std::uint8_t INT_FOSSIL = 0x14;
constexpr std::uint8_t FOSSIL_SET_RATE = 0x00;
constexpr std::uint8_t FOSSIL_TRANSMIT = 0x01;
constexpr std::uint8_t FOSSIL_RECEIVE = 0x02;
constexpr std::uint8_t FOSSIL_STATUS = 0x03;
constexpr std::uint8_t FOSSIL_INITIALISE = 0x04;
constexpr std::uint8_t FOSSIL_DEINITIALISE = 0x05;
constexpr std::uint8_t FOSSIL_FLUSH_OUTPUT = 0x08;
constexpr std::uint8_t FOSSIL_PURGE_OUTPUT = 0x09;
constexpr std::uint8_t FOSSIL_PURGE_INPUT = 0x0A;
constexpr std::uint16_t FOSSIL_SIGNATURE = 0x1954;
constexpr std::uint8_t STATUS_INPUT_WAITING = 0x01;  // in AH
constexpr std::uint8_t STATUS_OUTPUT_ROOM = 0x20;    // in AH
constexpr std::uint8_t STATUS_CARRIER_DETECT = 0x80; // in AL
constexpr std::uint8_t EIGHT_NONE_ONE = 0x03;

struct RateCode {
    std::uint32_t rate;
    std::uint8_t code;
};

// 57600, 76800 and 115200 share the codes of 300, 600 and 1200.
constexpr std::array<RateCode, 11> RATE_CODES = {{
    {300, 0x40},
    {600, 0x60},
    {1200, 0x80},
    {2400, 0xA0},
    {4800, 0xC0},
    {9600, 0xE0},
    {19200, 0x00},
    {38400, 0x20},
    {57600, 0x40},
    {76800, 0x60},
    {115200, 0x80},
}};
constexpr std::uint8_t UNKNOWN_RATE_CODE = 0x00;

// INT 14h with the function in AH and the port in DX; answers AX, the one
// register read back. AX is copied out alone: a copy of the whole set, just
// after the driver's 16-bit write into it, would wait for that write to
// reach memory, at every call. Inline in every call, so that the function
// is known where the interrupt is raised.
[[gnu::always_inline]] inline Registers fossil_call(std::uint8_t function, std::uint8_t al = 0,
                                                   std::uint16_t bx = 0)
{
    Registers registers;
    registers.ax = Registers::word(function, al);
    registers.bx = bx;
    registers.dx = comm.fossil_port;
    software_interrupt(INT_FOSSIL, registers);
    Registers answer;
    answer.ax = registers.ax;
    return answer;
}

}  // namespace

// AL for the rate call.
std::uint8_t fossil_rate_setting(std::uint32_t rate)
{
    std::uint8_t code = UNKNOWN_RATE_CODE;
    for (const RateCode& entry : RATE_CODES)
        if (entry.rate == rate)
            code = entry.code;
    return code | EIGHT_NONE_ONE;
}

// 00h: the rate, 8 N 1.
void fossil_set_rate(std::uint32_t rate)
{
    fossil_call(FOSSIL_SET_RATE, fossil_rate_setting(rate));
}

// 01h: one byte, the driver waiting for room.
void fossil_send(std::uint8_t byte)
{
    fossil_call(FOSSIL_TRANSMIT, byte);
}

// 03h, and 02h only when a byte is known to wait: never blocks.
std::uint8_t fossil_receive()
{
    if (!fossil_char_waiting())
        return 0;
    return fossil_call(FOSSIL_RECEIVE).al();
}

// 03h: a received byte waits.
bool fossil_char_waiting()
{
    return (fossil_call(FOSSIL_STATUS).ah() & STATUS_INPUT_WAITING) != 0;
}

// 03h: carrier detect.
bool fossil_carrier()
{
    return (fossil_call(FOSSIL_STATUS).al() & STATUS_CARRIER_DETECT) != 0;
}

// 03h: room in the output buffer.
bool fossil_output_room()
{
    return (fossil_call(FOSSIL_STATUS).ah() & STATUS_OUTPUT_ROOM) != 0;
}

// 04h: true only when the driver answers with its signature.
bool fossil_init()
{
    return fossil_call(FOSSIL_INITIALISE).ax == FOSSIL_SIGNATURE;
}

// 05h.
void fossil_deinit()
{
    fossil_call(FOSSIL_DEINITIALISE);
}

// 08h: returns when all output has gone.
void fossil_flush_output()
{
    fossil_call(FOSSIL_FLUSH_OUTPUT);
}

// 09h.
void fossil_purge_output()
{
    fossil_call(FOSSIL_PURGE_OUTPUT);
}

// 0Ah.
void fossil_purge_input()
{
    fossil_call(FOSSIL_PURGE_INPUT);
}
