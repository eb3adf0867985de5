// The FOSSIL model. The receive buffer is the host line's own, so the
// status call costs no system call; transmit gathers into the line, which
// writes blocks and waits on the host when the caller is slow. Deliberate
// choices: the receive call (02h) waits only while carrier holds, so it can
// never hang on a caller who has gone; de-initialisation (05h) sends what is
// gathered and leaves DTR and the line as they are, as FOSSILs do; a rate
// locked in the driver (the BBS's locked rate) is never changed by 00h.
#include "platform/pc/fossil_model.h"

#include <array>

#include "platform/pc/com_ports.h"
#include "platform/host/host_line.h"
#include "platform/host/host_wait.h"

namespace {

constexpr std::uint16_t FOSSIL_SIGNATURE = 0x1954;
constexpr std::uint8_t FOSSIL_REVISION = 5;
constexpr std::uint8_t FOSSIL_HIGHEST_FUNCTION = 0x0A;
constexpr unsigned RECEIVE_WAIT_MS = 5;
constexpr unsigned TRANSMIT_WAIT_MS = 5;

// Status word: line status in AH, modem status in AL.
constexpr std::uint8_t STATUS_INPUT_WAITING = 0x01;
constexpr std::uint8_t STATUS_OUTPUT_ROOM = 0x20;
constexpr std::uint8_t STATUS_OUTPUT_EMPTY = 0x40;
constexpr std::uint8_t STATUS_ALWAYS_SET = 0x08;
constexpr std::uint8_t STATUS_CLEAR_TO_SEND = 0x10;
constexpr std::uint8_t STATUS_DATA_SET_READY = 0x20;
constexpr std::uint8_t STATUS_CARRIER_DETECT = 0x80;

// Rates by the code in bits 7-5 of AL for function 00h.
constexpr int RATE_CODE_SHIFT = 5;
constexpr std::array<std::uint32_t, 8> RATES_BY_CODE = {19200, 38400, 300, 600,
                                                         1200,  2400,  4800, 9600};

// The status word of function 03h for a host line's status bits: output
// room while the line is clear to send.
constexpr std::uint16_t status_word_of(std::uint8_t bits)
{
    bool clear_to_send = (bits & HostLine::CLEAR_TO_SEND) != 0;
    std::uint8_t line_status = clear_to_send ? STATUS_OUTPUT_ROOM | STATUS_OUTPUT_EMPTY : 0;
    if ((bits & HostLine::INPUT_WAITING) != 0)
        line_status |= STATUS_INPUT_WAITING;
    std::uint8_t modem_status = STATUS_ALWAYS_SET | STATUS_DATA_SET_READY;
    if (clear_to_send)
        modem_status |= STATUS_CLEAR_TO_SEND;
    if ((bits & HostLine::CARRIER) != 0)
        modem_status |= STATUS_CARRIER_DETECT;
    return Registers::word(line_status, modem_status);
}

// 00h: the rate from its code; the framing bits do not matter to a host
// line. A port with a locked rate keeps it, whatever is asked.
void set_rate(HostLine& line, Registers& registers)
{
    std::uint32_t locked = com_ports_locked_rate(registers.dx + 1);
    line.set_rate(locked != 0 ? locked : RATES_BY_CODE[registers.al() >> RATE_CODE_SHIFT]);
    fossil_model_status(line, registers);
}

// 02h: receive, waiting for a byte while carrier holds.
void receive(HostLine& line, Registers& registers)
{
    while (!line.input_waiting() && line.carrier())
        host_wait(RECEIVE_WAIT_MS);
    registers.ax = line.input_waiting() ? line.take_input() : FOSSIL_TIMED_OUT;
}

// 04h: initialise; the signature tells the caller a FOSSIL is there.
void initialise(HostLine&, Registers& registers)
{
    registers.ax = FOSSIL_SIGNATURE;
    registers.bx = Registers::word(FOSSIL_REVISION, FOSSIL_HIGHEST_FUNCTION);
}

// 05h: de-initialise: what is gathered goes out.
void deinitialise(HostLine& line, Registers&)
{
    line.flush();
}

// 08h: wait until all output has been sent.
void flush_output(HostLine& line, Registers&)
{
    line.flush();
}

// 09h: discard pending output.
void purge_output(HostLine& line, Registers&)
{
    line.purge_output();
}

// 0Ah: discard unread input.
void purge_input(HostLine& line, Registers&)
{
    line.purge_input();
}

using FossilFunction = void (*)(HostLine&, Registers&);

// By function number in AH; the functions the programs never call are absent.
constexpr std::array<FossilFunction, FOSSIL_HIGHEST_FUNCTION + 1> FOSSIL_FUNCTIONS = {
    set_rate, fossil_model_transmit, receive, fossil_model_status, initialise, deinitialise,
    nullptr,  nullptr,  flush_output, purge_output, purge_input,
};

}  // namespace

// The status words by status bits, made once.
const std::array<std::uint16_t, HostLine::STATUS_BIT_SETS> FOSSIL_STATUS_WORDS = [] {
    std::array<std::uint16_t, HostLine::STATUS_BIT_SETS> words{};
    for (std::size_t bits = 0; bits < HostLine::STATUS_BIT_SETS; ++bits)
        words[bits] = status_word_of(static_cast<std::uint8_t>(bits));
    return words;
}();

// Waits on the host while the line is not clear to send and carrier holds.
void fossil_model_wait_for_room(HostLine& line)
{
    while (!line.clear_to_send() && line.carrier())
        host_wait(TRANSMIT_WAIT_MS);
}

// The function of AH by the table.
void fossil_model_function(HostLine& line, Registers& registers)
{
    const std::uint8_t function = registers.ah();
    if (function <= FOSSIL_HIGHEST_FUNCTION && FOSSIL_FUNCTIONS[function] != nullptr)
        FOSSIL_FUNCTIONS[function](line, registers);
}
