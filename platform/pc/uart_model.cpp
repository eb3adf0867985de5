// The 8250/16450 register model. The identification is a table indexed by
// the enabled pending conditions, built once from their priority order; each
// access ends in uart_model_recompute, the one place that decides what the
// chip reports and whether its interrupt line is up.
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

// The pending conditions, as the IER bits that would enable them.
std::uint8_t pending_conditions(const UartModel& uart)
{
    std::uint8_t conditions = 0;
    if (uart.line_status_pending)
        conditions |= IER_LINE_STATUS;
    if (uart.line_status & LSR_DATA_READY)
        conditions |= IER_RECEIVED_DATA;
    if (uart.thr_empty_pending)
        conditions |= IER_THR_EMPTY;
    if (uart.modem_status & MSR_DELTAS)
        conditions |= IER_MODEM_STATUS;
    return conditions;
}

// The identification by priority, and the line to the 8259; the COM port
// hears of a changed line.
inline void recompute(UartModel& uart)
{
    std::uint8_t enabled = pending_conditions(uart) & uart.interrupt_enable;
    uart.identification = IDENTIFICATION_BY_CONDITIONS[enabled];
    bool output = enabled != 0 && (uart.modem_control & MCR_OUT2) != 0;
    if (output == uart.interrupt_output)
        return;
    uart.interrupt_output = output;
    if (uart.output_changed != nullptr)
        uart.output_changed(uart.context);
}

// Before an access: a UART with no line lets its COM port plug one in.
inline void before_access(UartModel& uart)
{
    if (uart.line == nullptr && uart.unplugged_access != nullptr)
        uart.unplugged_access(uart.context);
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

// CTS, DSR and DCD as the line shows them; changes set the delta bits.
void follow_modem_lines(UartModel& uart, bool with_deltas)
{
    std::uint8_t status = 0;
    if (uart.line != nullptr) {
        status |= MSR_DSR;
        if (uart.line->clear_to_send())
            status |= MSR_CTS;
        if (uart.line->carrier())
            status |= MSR_DCD;
    }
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
        uart.line->send(byte);
    uart.line_status |= LSR_THR_EMPTY | LSR_TRANSMITTER_EMPTY;
    uart.thr_empty_pending = true;
}

// RBR: the byte, and the next one from the host moves in.
std::uint8_t read_receiver(UartModel& uart)
{
    std::uint8_t byte = uart.receiver;
    uart.line_status &= ~LSR_DATA_READY;
    fill_receiver(uart);
    return byte;
}

// IIR: reading it while it shows THR empty clears that condition.
std::uint8_t read_identification(UartModel& uart)
{
    std::uint8_t identification = uart.identification;
    if (identification == IIR_THR_EMPTY)
        uart.thr_empty_pending = false;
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
    uart.line_status &= ~LSR_ERRORS;
    uart.line_status_pending = false;
    return status;
}

// MSR: the deltas clear.
std::uint8_t read_modem_status(UartModel& uart)
{
    follow_modem_lines(uart, true);
    std::uint8_t status = uart.modem_status;
    uart.modem_status &= ~MSR_DELTAS;
    return status;
}

// A register read by offset.
std::uint8_t read_register(UartModel& uart, std::uint16_t offset)
{
    switch (offset) {
    case UART_DATA:
        return divisor_latch(uart) ? static_cast<std::uint8_t>(uart.divisor) : read_receiver(uart);
    case UART_INTERRUPT_ENABLE:
        return divisor_latch(uart) ? static_cast<std::uint8_t>(uart.divisor >> BITS_PER_BYTE)
                                   : uart.interrupt_enable;
    case UART_INTERRUPT_ID:
        return read_identification(uart);
    case UART_LINE_CONTROL:
        return uart.line_control;
    case UART_MODEM_CONTROL:
        return uart.modem_control;
    case UART_LINE_STATUS:
        return read_line_status(uart);
    case UART_MODEM_STATUS:
        return read_modem_status(uart);
    default:
        return uart.scratch;
    }
}

// IER: bit 1 set while THR is empty raises THR empty again.
void write_interrupt_enable(UartModel& uart, std::uint8_t value)
{
    uart.interrupt_enable = value & IER_ALL;
    if ((uart.interrupt_enable & IER_THR_EMPTY) && (uart.line_status & LSR_THR_EMPTY))
        uart.thr_empty_pending = true;
}

// A register write by offset.
void write_register(UartModel& uart, std::uint16_t offset, std::uint8_t value)
{
    switch (offset) {
    case UART_DATA:
        if (divisor_latch(uart))
            uart.divisor = static_cast<std::uint16_t>((uart.divisor & DIVISOR_HIGH_BYTE) | value);
        else
            transmit(uart, value);
        break;
    case UART_INTERRUPT_ENABLE:
        if (divisor_latch(uart))
            uart.divisor = static_cast<std::uint16_t>((uart.divisor & DIVISOR_LOW_BYTE) | (value << BITS_PER_BYTE));
        else
            write_interrupt_enable(uart, value);
        break;
    case UART_LINE_CONTROL:
        uart.line_control = value;
        apply_divisor(uart);
        break;
    case UART_MODEM_CONTROL:
        uart.modem_control = value & MCR_WRITABLE;
        fill_receiver(uart);
        break;
    case UART_SCRATCH:
        uart.scratch = value;
        break;
    case UART_INTERRUPT_ID:  // FIFO control
        uart.fifos_left_on = (value & FCR_ENABLE_FIFOS) != 0;
        break;
    default:  // the read-only status registers
        break;
    }
}

}  // namespace

// Reads a register with its side effects.
std::uint8_t uart_model_read(UartModel& uart, std::uint16_t offset)
{
    before_access(uart);
    std::uint8_t value = read_register(uart, offset);
    recompute(uart);
    return value;
}

// Writes a register with its side effects.
void uart_model_write(UartModel& uart, std::uint16_t offset, std::uint8_t value)
{
    before_access(uart);
    write_register(uart, offset, value);
    recompute(uart);
}

// The bus's handlers: the register access itself.
PortDevice uart_model_port_device(UartModel& uart, std::uint16_t base)
{
    return {[](void* state, std::uint16_t offset) {
                return uart_model_read(*static_cast<UartModel*>(state), offset);
            },
            [](void* state, std::uint16_t offset, std::uint8_t value) {
                uart_model_write(*static_cast<UartModel*>(state), offset, value);
            },
            &uart, base};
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
