// The 8250/16450 register model. The identification is a table indexed by
// the enabled pending conditions, built once from their priority order; each
// access ends in uart_model_recompute, the one place that decides what the
// chip reports and whether its interrupt line is up. Each register has read
// and write handlers of its own, which the port bus calls directly, so an
// access runs no dispatch on the offset.
#include "platform/pc/uart_model.h"

#include <array>
#include <utility>

#include "platform/host/host_line.h"
#include "platform/pc/port_bus.h"

namespace {

constexpr std::uint16_t DIVISOR_LOW_BYTE = 0x00FF;
constexpr std::uint16_t DIVISOR_HIGH_BYTE = 0xFF00;
constexpr int BITS_PER_BYTE = 8;

// The identification for each set of enabled pending conditions (as IER
// bits), by priority: line status > received data > THR empty > modem status.
constexpr std::array<std::uint8_t, IER_ALL + 1> IDENTIFICATION_BY_CONDITIONS = [] {
    constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 4> PRIORITY = {{
        {IER_LINE_STATUS, IIR_LINE_STATUS},
        {IER_RECEIVED_DATA, IIR_RECEIVED_DATA},
        {IER_THR_EMPTY, IIR_THR_EMPTY},
        {IER_MODEM_STATUS, IIR_MODEM_STATUS},
    }};
    std::array<std::uint8_t, IER_ALL + 1> table{};
    for (std::size_t conditions = 0; conditions < table.size(); ++conditions) {
        table[conditions] = IIR_NO_INTERRUPT;
        for (auto [enable_bit, identification] : PRIORITY) {
            if (conditions & enable_bit) {
                table[conditions] = identification;
                break;
            }
        }
    }
    return table;
}();

// The pending conditions, as the IER bits that would enable them. Each bit
// on its own, without a branch: four independent terms, not a chain.
std::uint8_t pending_conditions(const UartModel& uart)
{
    return static_cast<std::uint8_t>((uart.line_status_pending ? IER_LINE_STATUS : 0) |
                                     ((uart.line_status & LSR_DATA_READY) != 0 ? IER_RECEIVED_DATA : 0) |
                                     (uart.thr_empty_pending ? IER_THR_EMPTY : 0) |
                                     ((uart.modem_status & MSR_DELTAS) != 0 ? IER_MODEM_STATUS : 0));
}

// The identification by priority, and the line to the 8259, driven
// directly when it changes.
inline void recompute(UartModel& uart)
{
    std::uint8_t enabled = pending_conditions(uart) & uart.interrupt_enable;
    uart.identification = IDENTIFICATION_BY_CONDITIONS[enabled];
    bool output = enabled != 0 && (uart.modem_control & MCR_OUT2) != 0;
    if (output == uart.interrupt_output)
        return;
    uart.interrupt_output = output;
    pic_drive(uart.irq_driver, output);
}

// DLAB is set: offsets 0 and 1 are the divisor.
bool divisor_latch(const UartModel& uart)
{
    return (uart.line_control & LCR_DLAB) != 0;
}

// Moves the next waiting host byte into an empty receiver while RTS asks
// for more.
void fill_receiver(UartModel& uart)
{
    if ((uart.line_status & LSR_DATA_READY) != 0 || (uart.modem_control & MCR_RTS) == 0 ||
        uart.line == nullptr || !uart.line->input_waiting())
        return;
    uart.receiver = uart.line->take_input();
    uart.line_status |= LSR_DATA_READY;
}

// DSR, with CTS and DCD as the line's status bits show them: one read of
// the line's status for each read of MSR, which the driver makes several
// times for every byte.
constexpr std::array<std::uint8_t, HostLine::STATUS_BIT_SETS> MODEM_LINES_BY_STATUS = [] {
    std::array<std::uint8_t, HostLine::STATUS_BIT_SETS> table{};
    for (std::size_t status = 0; status < table.size(); ++status)
        table[status] = static_cast<std::uint8_t>(MSR_DSR | ((status & HostLine::CLEAR_TO_SEND) ? MSR_CTS : 0) |
                                                  ((status & HostLine::CARRIER) ? MSR_DCD : 0));
    return table;
}();

// CTS, DSR and DCD as the line shows them now.
inline std::uint8_t modem_lines(const UartModel& uart)
{
    return uart.line == nullptr ? 0 : MODEM_LINES_BY_STATUS[uart.line->status()];
}

// The modem lines as the line shows them; changes set the delta bits.
void follow_modem_lines(UartModel& uart, bool with_deltas)
{
    std::uint8_t status = modem_lines(uart);
    std::uint8_t changed = status ^ (uart.modem_status & ~MSR_DELTAS);
    std::uint8_t deltas = uart.modem_status & MSR_DELTAS;
    if (with_deltas) {
        if (changed & MSR_CTS)
            deltas |= MSR_DELTA_CTS;
        if (changed & MSR_DSR)
            deltas |= MSR_DELTA_DSR;
        if (changed & MSR_DCD)
            deltas |= MSR_DELTA_DCD;
    }
    uart.modem_status = status | deltas;
}

// A new divisor reaches the host line when DLAB is cleared.
void apply_divisor(UartModel& uart)
{
    if (divisor_latch(uart) || uart.divisor == uart.divisor_on_line || uart.divisor == 0)
        return;
    uart.divisor_on_line = uart.divisor;
    if (uart.line != nullptr)
        uart.line->set_rate(UART_BASE_RATE / uart.divisor);
}

// THR goes to the line; the holding register is empty again at once.
void transmit(UartModel& uart, std::uint8_t byte)
{
    uart.thr_empty_pending = false;
    if (uart.line != nullptr)
        uart.line->gather(byte);
    uart.line_status |= LSR_THR_EMPTY | LSR_TRANSMITTER_EMPTY;
    uart.thr_empty_pending = true;
}

// RBR: the byte, and the next one from the host moves in.
std::uint8_t read_receiver(UartModel& uart)
{
    std::uint8_t byte = uart.receiver;
    uart.line_status &= ~LSR_DATA_READY;
    fill_receiver(uart);
    recompute(uart);
    return byte;
}

// IIR: reading it while it shows THR empty clears that condition.
std::uint8_t read_identification(UartModel& uart)
{
    std::uint8_t identification = uart.identification;
    if (identification == IIR_THR_EMPTY) {
        uart.thr_empty_pending = false;
        recompute(uart);
    }
    if (!uart.fifos_left_on)
        return identification;
    if (identification == IIR_RECEIVED_DATA)
        identification = IIR_CHARACTER_TIMEOUT;
    return identification | IIR_FIFOS_ENABLED;
}

// LSR: errors and the line-status condition clear.
std::uint8_t read_line_status(UartModel& uart)
{
    std::uint8_t status = uart.line_status;
    if ((status & LSR_ERRORS) == 0 && !uart.line_status_pending)
        return status;
    uart.line_status &= ~LSR_ERRORS;
    uart.line_status_pending = false;
    recompute(uart);
    return status;
}

// MSR once the lines have changed or deltas wait: the deltas are set, and
// the read clears them. Out of line, so that the common read that changes
// nothing sets up no frame.
[[gnu::noinline]] std::uint8_t read_changed_modem_status(UartModel& uart)
{
    follow_modem_lines(uart, true);
    std::uint8_t status = uart.modem_status;
    uart.modem_status &= ~MSR_DELTAS;
    recompute(uart);
    return status;
}

// MSR: changed lines set their deltas, which the read clears.
std::uint8_t read_modem_status(UartModel& uart)
{
    if (modem_lines(uart) != uart.modem_status) [[unlikely]]
        return read_changed_modem_status(uart);
    return uart.modem_status;
}

// RBR, or the divisor's low byte while DLAB is set.
std::uint8_t read_data(UartModel& uart)
{
    return divisor_latch(uart) ? static_cast<std::uint8_t>(uart.divisor) : read_receiver(uart);
}

// IER, or the divisor's high byte while DLAB is set.
std::uint8_t read_interrupt_enable(UartModel& uart)
{
    return divisor_latch(uart) ? static_cast<std::uint8_t>(uart.divisor >> BITS_PER_BYTE) : uart.interrupt_enable;
}

// LCR.
std::uint8_t read_line_control(UartModel& uart)
{
    return uart.line_control;
}

// MCR.
std::uint8_t read_modem_control(UartModel& uart)
{
    return uart.modem_control;
}

// The scratch register.
std::uint8_t read_scratch(UartModel& uart)
{
    return uart.scratch;
}

// IER: bit 1 set while THR is empty raises THR empty again.
void write_interrupt_enable(UartModel& uart, std::uint8_t value)
{
    uart.interrupt_enable = value & IER_ALL;
    if ((uart.interrupt_enable & IER_THR_EMPTY) && (uart.line_status & LSR_THR_EMPTY))
        uart.thr_empty_pending = true;
}

// THR, or the divisor's low byte while DLAB is set.
void write_data(UartModel& uart, std::uint8_t value)
{
    if (divisor_latch(uart))
        uart.divisor = static_cast<std::uint16_t>((uart.divisor & DIVISOR_HIGH_BYTE) | value);
    else
        transmit(uart, value);
}

// IER, or the divisor's high byte while DLAB is set.
void write_interrupt_enable_or_divisor(UartModel& uart, std::uint8_t value)
{
    if (divisor_latch(uart))
        uart.divisor = static_cast<std::uint16_t>((uart.divisor & DIVISOR_LOW_BYTE) | (value << BITS_PER_BYTE));
    else
        write_interrupt_enable(uart, value);
}

// FIFO control: only whether the FIFOs are on is kept.
void write_fifo_control(UartModel& uart, std::uint8_t value)
{
    uart.fifos_left_on = (value & FCR_ENABLE_FIFOS) != 0;
}

// LCR: clearing DLAB hands a new divisor to the line.
void write_line_control(UartModel& uart, std::uint8_t value)
{
    uart.line_control = value;
    apply_divisor(uart);
}

// MCR: raising RTS lets the next host byte in.
void write_modem_control(UartModel& uart, std::uint8_t value)
{
    uart.modem_control = value & MCR_WRITABLE;
    fill_receiver(uart);
}

// The read-only status registers ignore writes.
void write_status(UartModel&, std::uint8_t)
{
}

// The scratch register.
void write_scratch(UartModel& uart, std::uint8_t value)
{
    uart.scratch = value;
}

// The first access to a UART without a line: its COM port plugs one in.
// Out of line, so that the handlers below keep no registers of their own.
[[gnu::noinline, gnu::cold]] void plug_in(UartModel& uart)
{
    if (uart.unplugged_access != nullptr)
        uart.unplugged_access(uart.context);
}

// A read with the step every access has: the line plugged in first. A read
// that changes the chip recomputes its interrupt state itself; most reads
// change nothing. Both kinds of access are flattened: all they call but the
// host line is inlined into each register's own handler.
template <std::uint8_t (*READ)(UartModel&)>
[[gnu::flatten]] std::uint8_t read_access(void* state, std::uint16_t)
{
    UartModel& uart = *static_cast<UartModel*>(state);
    if (uart.line == nullptr) [[unlikely]]
        plug_in(uart);
    return READ(uart);
}

// A write with the steps every access has: the line plugged in first, the
// interrupt state recomputed last.
template <void (*WRITE)(UartModel&, std::uint8_t)>
[[gnu::flatten]] void write_access(void* state, std::uint16_t, std::uint8_t value)
{
    UartModel& uart = *static_cast<UartModel*>(state);
    if (uart.line == nullptr) [[unlikely]]
        plug_in(uart);
    WRITE(uart, value);
    recompute(uart);
}

// The registers by offset, as the port bus calls them.
constexpr std::array<PortHandlers, UART_REGISTER_COUNT> REGISTERS = {{
    {read_access<read_data>, write_access<write_data>},
    {read_access<read_interrupt_enable>, write_access<write_interrupt_enable_or_divisor>},
    {read_access<read_identification>, write_access<write_fifo_control>},
    {read_access<read_line_control>, write_access<write_line_control>},
    {read_access<read_modem_control>, write_access<write_modem_control>},
    {read_access<read_line_status>, write_access<write_status>},
    {read_access<read_modem_status>, write_access<write_status>},
    {read_access<read_scratch>, write_access<write_scratch>},
}};

// The register at an offset; the offset counts within the eight.
const PortHandlers& register_at(std::uint16_t offset)
{
    return REGISTERS[offset % UART_REGISTER_COUNT];
}

}  // namespace

// Reads a register with its side effects.
std::uint8_t uart_model_read(UartModel& uart, std::uint16_t offset)
{
    return register_at(offset).read(&uart, offset);
}

// Writes a register with its side effects.
void uart_model_write(UartModel& uart, std::uint16_t offset, std::uint8_t value)
{
    register_at(offset).write(&uart, offset, value);
}

// The bus's device: the registers' own handlers.
PortDevice uart_model_port_device(UartModel& uart)
{
    return {REGISTERS.data(), &uart};
}

// Plugs a host line in (or pulls it out).
void uart_model_attach(UartModel& uart, HostLine* line)
{
    uart.line = line;
    follow_modem_lines(uart, false);
    if (line != nullptr && uart.divisor_on_line != 0)
        line->set_rate(UART_BASE_RATE / uart.divisor_on_line);
    fill_receiver(uart);
    uart_model_recompute(uart);
}

// Takes in what the host line brought.
void uart_model_line_event(UartModel& uart)
{
    fill_receiver(uart);
    follow_modem_lines(uart, true);
    uart_model_recompute(uart);
}

// Recomputes the identification and the interrupt output.
void uart_model_recompute(UartModel& uart)
{
    recompute(uart);
}
