// The internal UART driver, written against the PC's I/O ports, interrupt
// vectors and interrupt flag (platform/port_bus.h).
//
// Deliberate choices:
// - Interrupts are switched off around every change of the rings, their
//   flags and IER, and put back as they were (not simply switched on), so
//   that a purge inside uart_set_line does not open the window early.
// - Closing masks the IRQ in the controller that serves that IRQ, decided
//   by the slot's own IRQ rather than by whichever port was opened last, so
//   a bit is never set in the wrong controller's mask.
// - A ring size of 0 is refused at open: the ring arithmetic needs a slot.
//   So is an IRQ above 15 (a PORTn line can give any 8-bit number): there is
//   no vector, mask bit or saved vector for it.
// - The handler serves by the cause bits of IIR only, so identification
//   values of a UART left with its FIFOs on (bits 6-7 set, 0Ch for a
//   character time-out) are served as their plain causes and never stall it.
// - The waiting loops wait for the hardware (wait_for_interrupt) instead of
//   spinning on the flags.
// - RTS is the input's flow control: the handler lowers it before it reads
//   the byte that fills the input ring, and the main line raises it again as
//   soon as a read makes room, so a byte is never received while the ring
//   cannot take it; the modem (the host line) holds the rest. The ring still
//   drops a byte that comes while it is full, but only a line that ignores
//   RTS can bring one.
#include "comm/uart_driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/pc/interrupt_controller.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/uart_model.h"

namespace {

constexpr std::uint8_t IER_OPEN = IER_RECEIVED_DATA | IER_LINE_STATUS | IER_MODEM_STATUS;
constexpr std::uint8_t MCR_OPEN = MCR_DTR | MCR_RTS | MCR_OUT2;
constexpr std::uint8_t IIR_CAUSE_BITS = 0x06;
constexpr std::uint8_t HIGHEST_MASTER_IRQ = 7;
constexpr int IRQ_COUNT = 16;

constexpr std::uint32_t SLOWEST_RATE = 300;
constexpr std::uint32_t FASTEST_RATE = 115200;
constexpr double DIVISOR_NUMERATOR = 2304.0;
constexpr double RATE_UNIT = 50.0;

constexpr std::uint8_t STOP_BITS_TWO = 0x04;
constexpr std::uint8_t FIRST_WORD_LENGTH = 5;
constexpr std::uint8_t LAST_WORD_LENGTH = 8;
constexpr std::uint8_t WORD_LENGTH_EIGHT = 0x03;
constexpr std::uint8_t BITS_PER_BYTE = 8;
constexpr std::uint16_t LOW_BYTE = 0x00FF;

struct ParityBits {
    char letter;
    std::uint8_t line_control;
};

constexpr std::array<ParityBits, 5> PARITY_BITS = {{
    {'N', 0x00},
    {'O', 0x08},
    {'E', 0x18},
    {'M', 0x28},
    {'S', 0x38},
}};

std::array<UartPortSlot, UART_PORT_COUNT> slots;
std::array<InterruptHandler, IRQ_COUNT> saved_vectors{};
std::uint8_t saved_interrupt_enable = 0;
bool high_irq = false;
bool slave_installed = false;

// Interrupts off for a scope, then back as they were.
class InterruptsOff {
public:
    InterruptsOff() : were_enabled_(interrupts_enabled()) { interrupts_disable(); }
    ~InterruptsOff()
    {
        if (were_enabled_)
            interrupts_enable();
    }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

private:
    bool were_enabled_;
};

// Port 1..4.
bool valid_port(std::uint8_t port)
{
    return port >= 1 && port <= UART_PORT_COUNT;
}

// An IRQ of one of the two controllers, 0..15.
bool valid_irq(std::uint8_t irq)
{
    return irq < IRQ_COUNT;
}

// The slot of an open port, or null.
UartPortSlot* open_slot(std::uint8_t port)
{
    if (!valid_port(port) || !slots[port - 1].open)
        return nullptr;
    return &slots[port - 1];
}

// A register of the slot's UART. Inlined at every call, so that each call
// goes to its one register (see port_in).
[[gnu::always_inline]] inline std::uint8_t read_register(const UartPortSlot& slot, std::uint16_t offset)
{
    return port_in(slot.base + offset);
}

// Writes a register of the slot's UART.
[[gnu::always_inline]] inline void write_register(const UartPortSlot& slot, std::uint16_t offset, std::uint8_t value)
{
    port_out(slot.base + offset, value);
}

// Reads the status and data registers, discarding them, to clear conditions.
void clear_pending_conditions(const UartPortSlot& slot)
{
    read_register(slot, UART_MODEM_STATUS);
    read_register(slot, UART_LINE_STATUS);
    read_register(slot, UART_DATA);
    read_register(slot, UART_INTERRUPT_ID);
}

// The IRQ is served by the slave controller.
bool is_high_irq(std::uint8_t irq)
{
    return irq > HIGHEST_MASTER_IRQ;
}

// The interrupt vector of an IRQ.
std::uint8_t vector_of(std::uint8_t irq)
{
    return is_high_irq(irq) ? static_cast<std::uint8_t>(SLAVE_VECTOR_BASE + irq - IRQS_PER_CONTROLLER)
                            : static_cast<std::uint8_t>(MASTER_VECTOR_BASE + irq);
}

// A single bit of a mask register.
std::uint8_t mask_bit(int bit)
{
    return static_cast<std::uint8_t>(1u << bit);
}

// Unmasks: read, change, write back.
void clear_mask_bit(std::uint16_t mask_port, int bit)
{
    port_out(mask_port, port_in(mask_port) & ~mask_bit(bit));
}

// Masks: read, change, write back.
void set_mask_bit(std::uint16_t mask_port, int bit)
{
    port_out(mask_port, port_in(mask_port) | mask_bit(bit));
}

// Installs the handler on the IRQ's vector and unmasks the IRQ.
void install_handler(std::uint8_t irq)
{
    std::uint8_t vector = vector_of(irq);
    if (get_interrupt_vector(vector) == uart_interrupt)
        return;
    saved_vectors[irq] = get_interrupt_vector(vector);
    set_interrupt_vector(vector, uart_interrupt);
    if (is_high_irq(irq)) {
        clear_mask_bit(PIC_MASTER_MASK, PIC_CASCADE_IRQ);
        clear_mask_bit(PIC_SLAVE_MASK, irq - IRQS_PER_CONTROLLER);
        slave_installed = true;
    } else {
        clear_mask_bit(PIC_MASTER_MASK, irq);
    }
}

// Another open slot uses the IRQ.
bool irq_in_use(std::uint8_t irq)
{
    for (const UartPortSlot& slot : slots)
        if (slot.open && slot.irq == irq)
            return true;
    return false;
}

// Masks the IRQ again (the cascade stays open) and restores its vector.
void remove_handler(std::uint8_t irq)
{
    if (is_high_irq(irq))
        set_mask_bit(PIC_SLAVE_MASK, irq - IRQS_PER_CONTROLLER);
    else
        set_mask_bit(PIC_MASTER_MASK, irq);
    set_interrupt_vector(vector_of(irq), saved_vectors[irq]);
}

// The LCR value for the framing asked for.
std::uint8_t line_control_for(std::uint8_t data_bits, char parity, std::uint8_t stop_bits)
{
    std::uint8_t value = 0;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
    for (const ParityBits& bits : PARITY_BITS)
        if (bits.letter == letter)
            value = bits.line_control;
    if (stop_bits == 2)
        value |= STOP_BITS_TWO;
    bool known_length = data_bits >= FIRST_WORD_LENGTH && data_bits <= LAST_WORD_LENGTH;
    value |= known_length ? static_cast<std::uint8_t>(data_bits - FIRST_WORD_LENGTH) : WORD_LENGTH_EIGHT;
    return value;
}

// Non-specific EOI to the master, and to the slave when asked.
void send_end_of_interrupt(bool to_slave)
{
    port_out(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    if (to_slave)
        port_out(PIC_SLAVE_COMMAND, PIC_NON_SPECIFIC_EOI);
}

// IER written with the transmit bit off and then as it was, which makes the
// UART raise THR empty again when output is pending.
void retrigger_transmit(const UartPortSlot& slot)
{
    std::uint8_t enable = read_register(slot, UART_INTERRUPT_ENABLE);
    write_register(slot, UART_INTERRUPT_ENABLE, enable & ~IER_THR_EMPTY);
    write_register(slot, UART_INTERRUPT_ENABLE, enable);
}

// The transmit interrupt stays on exactly while output is pending.
void follow_output(const UartPortSlot& slot)
{
    read_register(slot, UART_MODEM_STATUS);
    std::uint8_t enable = read_register(slot, UART_INTERRUPT_ENABLE);
    enable = slot.out_empty ? (enable & ~IER_THR_EMPTY) : (enable | IER_THR_EMPTY);
    write_register(slot, UART_INTERRUPT_ENABLE, enable);
}

// 06h: line status.
void serve_line_status(UartPortSlot& slot)
{
    read_register(slot, UART_LINE_STATUS);
    retrigger_transmit(slot);
}

// The ring position after index: one on, back to 0 at the end. A compare,
// not a division, as it runs twice for every byte.
std::uint16_t next_index(std::uint16_t index, std::uint16_t size)
{
    std::uint16_t next = static_cast<std::uint16_t>(index + 1);
    return next == size ? 0 : next;
}

// The number of bytes in the input ring.
std::uint16_t input_count(const UartPortSlot& slot)
{
    if (slot.in_full)
        return slot.in_size;
    return static_cast<std::uint16_t>((slot.in_head + slot.in_size - slot.in_tail) % slot.in_size);
}

// RTS down: the line holds its next byte.
void hold_input(UartPortSlot& slot)
{
    slot.input_held = true;
    write_register(slot, UART_MODEM_CONTROL, MCR_OPEN & ~MCR_RTS);
}

// RTS up again once the ring has room.
void release_input(UartPortSlot& slot)
{
    if (!slot.input_held || slot.in_full)
        return;
    slot.input_held = false;
    write_register(slot, UART_MODEM_CONTROL, MCR_OPEN);
}

// 04h: a received byte into the input ring, dropped when it is full; the
// byte that fills the ring first holds the line.
void serve_received_data(UartPortSlot& slot)
{
    if (input_count(slot) + 1 >= slot.in_size && !slot.input_held)
        hold_input(slot);
    std::uint8_t byte = read_register(slot, UART_DATA);
    if (!slot.in_full) {
        slot.in_head = next_index(slot.in_head, slot.in_size);
        slot.in_buffer[slot.in_head] = byte;
        slot.in_empty = false;
        slot.in_full = slot.in_head == slot.in_tail;
    }
    retrigger_transmit(slot);
}

// 02h: the next byte of the output ring to THR.
void serve_transmitter_empty(UartPortSlot& slot)
{
    if (!slot.out_empty) {
        slot.out_tail = next_index(slot.out_tail, slot.out_size);
        write_register(slot, UART_DATA, slot.out_buffer[slot.out_tail]);
        slot.out_empty = slot.out_tail == slot.out_head;
    }
    slot.out_full = false;
    follow_output(slot);
}

// 00h: modem status.
void serve_modem_status(UartPortSlot& slot)
{
    follow_output(slot);
}

// Serves one condition by its cause.
void serve(UartPortSlot& slot, std::uint8_t identification)
{
    switch (identification & IIR_CAUSE_BITS) {
    case IIR_LINE_STATUS:
        serve_line_status(slot);
        break;
    case IIR_RECEIVED_DATA:
        serve_received_data(slot);
        break;
    case IIR_THR_EMPTY:
        serve_transmitter_empty(slot);
        break;
    default:
        serve_modem_status(slot);
        break;
    }
}

// Serves the first open port with a pending condition; false when none has one.
bool serve_one_condition()
{
    for (UartPortSlot& slot : slots) {
        if (!slot.open)
            continue;
        std::uint8_t identification = read_register(slot, UART_INTERRUPT_ID);
        if ((identification & IIR_NO_INTERRUPT) == 0) {
            serve(slot, identification);
            return true;
        }
    }
    return false;
}

}  // namespace

// Program start: every slot closed, no saved vectors.
void uart_reset_slots()
{
    for (UartPortSlot& slot : slots) {
        std::uint16_t base = slot.base;
        std::uint8_t irq = slot.irq;
        slot = UartPortSlot{};
        slot.base = base;
        slot.irq = irq;
    }
    saved_vectors = {};
    saved_interrupt_enable = 0;
    high_irq = false;
    slave_installed = false;
}

// Stores a port table entry into its slot.
void uart_set_port(std::uint8_t port, std::uint16_t base, std::uint8_t irq)
{
    if (!valid_port(port))
        return;
    slots[port - 1].base = base;
    slots[port - 1].irq = irq;
}

// Opens a closed slot: UART programmed, handler installed, rings allocated.
bool uart_open(std::uint8_t port, std::uint16_t in_size, std::uint16_t out_size)
{
    high_irq = false;
    slave_installed = false;
    if (!valid_port(port) || slots[port - 1].open || !valid_irq(slots[port - 1].irq) ||
        in_size == 0 || out_size == 0)
        return false;
    InterruptsOff interrupts_off;
    UartPortSlot& slot = slots[port - 1];
    saved_interrupt_enable = read_register(slot, UART_INTERRUPT_ENABLE);
    write_register(slot, UART_INTERRUPT_ENABLE, IER_OPEN);
    clear_pending_conditions(slot);
    high_irq = is_high_irq(slot.irq);
    install_handler(slot.irq);
    write_register(slot, UART_MODEM_CONTROL, MCR_OPEN);
    slot.in_size = in_size;
    slot.out_size = out_size;
    slot.in_buffer.assign(in_size, 0);
    slot.out_buffer.assign(out_size, 0);
    slot.input_held = false;
    slot.open = true;
    return true;
}

// Closes an open slot; DTR, RTS and OUT2 stay as they are.
void uart_close(std::uint8_t port)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return;
    InterruptsOff interrupts_off;
    write_register(*slot, UART_INTERRUPT_ENABLE, saved_interrupt_enable);
    slot->open = false;
    if (!irq_in_use(slot->irq))
        remove_handler(slot->irq);
    clear_pending_conditions(*slot);
    slot->in_buffer = {};
    slot->out_buffer = {};
}

// Closes every open slot, ports 1..4 in order.
void uart_close_all()
{
    for (std::uint8_t port = 1; port <= UART_PORT_COUNT; ++port)
        uart_close(port);
}

// The divisor for a rate, clamped to 300..115200.
std::uint16_t uart_divisor(std::uint32_t rate)
{
    std::uint32_t clamped = std::clamp(rate, SLOWEST_RATE, FASTEST_RATE);
    return static_cast<std::uint16_t>(std::lround(DIVISOR_NUMERATOR / (clamped / RATE_UNIT)));
}

// Programs rate and framing, raises DTR, RTS and OUT2, empties both rings.
void uart_set_line(std::uint8_t port, std::uint32_t rate, std::uint8_t data_bits, char parity,
                   std::uint8_t stop_bits)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return;
    InterruptsOff interrupts_off;
    std::uint16_t divisor = uart_divisor(rate);
    read_register(*slot, UART_LINE_STATUS);
    read_register(*slot, UART_DATA);
    write_register(*slot, UART_LINE_CONTROL, line_control_for(data_bits, parity, stop_bits));
    write_register(*slot, UART_LINE_CONTROL, read_register(*slot, UART_LINE_CONTROL) | LCR_DLAB);
    write_register(*slot, UART_DATA, static_cast<std::uint8_t>(divisor & LOW_BYTE));
    write_register(*slot, UART_INTERRUPT_ENABLE, static_cast<std::uint8_t>(divisor >> BITS_PER_BYTE));
    write_register(*slot, UART_LINE_CONTROL, read_register(*slot, UART_LINE_CONTROL) & ~LCR_DLAB);
    clear_pending_conditions(*slot);
    write_register(*slot, UART_MODEM_CONTROL, MCR_OPEN);
    slot->input_held = false;
    uart_purge(port, 'B');
    send_end_of_interrupt(high_irq);
}

// Empties the input ring ('I'), the output ring ('O') or both ('B').
void uart_purge(std::uint8_t port, char which)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return;
    InterruptsOff interrupts_off;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(which)));
    if (letter == 'I' || letter == 'B') {
        slot->in_head = slot->in_tail = 0;
        slot->in_full = false;
        slot->in_empty = true;
        clear_pending_conditions(*slot);
        release_input(*slot);
    }
    if (letter == 'O' || letter == 'B') {
        slot->out_head = slot->out_tail = 0;
        slot->out_full = false;
        slot->out_empty = true;
        read_register(*slot, UART_INTERRUPT_ID);
        read_register(*slot, UART_MODEM_STATUS);
        read_register(*slot, UART_LINE_STATUS);
    }
}

// Waits until the output ring is empty and the last byte has gone to the UART.
void uart_drain(std::uint8_t port)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return;
    interrupts_enable();
    while (!slot->out_empty || (read_register(*slot, UART_INTERRUPT_ENABLE) & IER_THR_EMPTY))
        wait_for_interrupt();
}

// The next received byte, or 0 when the input ring is empty.
std::uint8_t uart_read(std::uint8_t port)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return 0;
    InterruptsOff interrupts_off;
    if (slot->in_empty)
        return 0;
    slot->in_tail = next_index(slot->in_tail, slot->in_size);
    std::uint8_t byte = slot->in_buffer[slot->in_tail];
    slot->in_full = false;
    slot->in_empty = slot->in_tail == slot->in_head;
    release_input(*slot);
    return byte;
}

// Queues a byte, waiting while the output ring is full, and starts the
// transmit interrupt.
void uart_write_wait(std::uint8_t port, std::uint8_t byte)
{
    UartPortSlot* slot = open_slot(port);
    if (slot == nullptr)
        return;
    interrupts_enable();
    while (slot->out_full)
        wait_for_interrupt();
    InterruptsOff interrupts_off;
    slot->out_head = next_index(slot->out_head, slot->out_size);
    slot->out_buffer[slot->out_head] = byte;
    slot->out_full = slot->out_head == slot->out_tail;
    slot->out_empty = false;
    write_register(*slot, UART_INTERRUPT_ENABLE,
                   read_register(*slot, UART_INTERRUPT_ENABLE) | IER_THR_EMPTY);
}

// CTS is low on the port.
bool uart_cts_low(std::uint8_t port)
{
    return valid_port(port) && (read_register(slots[port - 1], UART_MODEM_STATUS) & MSR_CTS) == 0;
}

// The transmitter holding register is not empty.
bool uart_transmitter_busy(std::uint8_t port)
{
    return valid_port(port) && (read_register(slots[port - 1], UART_LINE_STATUS) & LSR_THR_EMPTY) == 0;
}

// DCD is on.
bool uart_carrier(std::uint8_t port)
{
    return valid_port(port) && (read_register(slots[port - 1], UART_MODEM_STATUS) & MSR_DCD) != 0;
}

// The input ring holds at least one byte.
bool uart_char_waiting(std::uint8_t port)
{
    const UartPortSlot* slot = open_slot(port);
    return slot != nullptr && !slot->in_empty;
}

// One condition per pass, rescanning from port 1, until no port has any;
// then the end of interrupt. Flattened: it runs for every byte sent.
[[gnu::flatten]] void uart_interrupt()
{
    while (serve_one_condition()) {
    }
    send_end_of_interrupt(slave_installed);
}

// A slot, for tests.
const UartPortSlot& uart_slot(std::uint8_t port)
{
    return slots[valid_port(port) ? port - 1 : 0];
}
