// The 8259 pair. The master's request output is kept as a flag, updated by
// every operation that changes either controller, so that the processor's
// test before each port access is one load. Each controller keeps its line levels so that it sees
// edges; the slave's output is itself a line into the master's IRQ 2 and goes
// through the same edge rule. Commands other than the non-specific end of
// interrupt (initialisation words, specific EOI, polls) are not needed by
// the programs and are ignored; a read of a command port answers the
// request register, as after the BIOS's setup.
#include "platform/pc/interrupt_controller.h"

#include <bit>

namespace {

constexpr std::uint8_t NO_BITS = 0;
constexpr int IRQ_LINE_COUNT = 2 * IRQS_PER_CONTROLLER;

using pic_detail::line_drivers;

struct Pic {
    std::uint8_t lines = 0;
    std::uint8_t request = 0;
    std::uint8_t in_service = 0;
    std::uint8_t mask = 0;
};

Pic master{.mask = BOOT_MASTER_MASK};
Pic slave{.mask = BOOT_SLAVE_MASK};

// The mask bit of an IRQ within its controller.
std::uint8_t bit_of(int irq)
{
    return static_cast<std::uint8_t>(1u << irq);
}

// The lowest-numbered (highest-priority) bit set, or -1.
int highest_priority(std::uint8_t bits)
{
    return bits == NO_BITS ? -1 : std::countr_zero(bits);
}

// The request the controller would raise now, or -1: unmasked and above
// everything in service.
int deliverable(const Pic& pic)
{
    int request = highest_priority(pic.request & ~pic.mask);
    int serving = highest_priority(pic.in_service);
    if (request < 0 || (serving >= 0 && request >= serving))
        return -1;
    return request;
}

// Latches a rising edge, drops a request whose line fell; answers whether
// the level changed. (A request is only ever latched while its line is up.)
bool set_line(Pic& pic, int irq, bool high)
{
    std::uint8_t bit = bit_of(irq);
    if (((pic.lines & bit) != 0) == high)
        return false;
    if (high) {
        pic.request |= bit;
        pic.lines |= bit;
    } else {
        pic.request &= ~bit;
        pic.lines &= ~bit;
    }
    return true;
}

// The slave's output follows its deliverable request.
void update_cascade()
{
    set_line(master, PIC_CASCADE_IRQ, deliverable(slave) >= 0);
}

// Non-specific EOI: the highest priority in service ends.
void end_of_interrupt(Pic& pic)
{
    int serving = highest_priority(pic.in_service);
    if (serving >= 0)
        pic.in_service &= ~bit_of(serving);
}

// The controller behind a port.
Pic& pic_at(std::uint16_t port)
{
    return (port == PIC_SLAVE_COMMAND || port == PIC_SLAVE_MASK) ? slave : master;
}

// The master's request output, after any change of either controller.
void update_output()
{
    pic_interrupt_output = deliverable(master) >= 0;
}

}  // namespace

bool pic_interrupt_output = false;

namespace pic_detail {

std::array<std::uint8_t, IRQ_LINE_COUNT> line_drivers{};

}  // namespace pic_detail

// A driver bit on a line.
IrqDriver pic_driver(std::uint8_t irq, std::uint8_t bit)
{
    if (irq >= IRQ_LINE_COUNT)
        return {};
    return {irq, bit};
}

// Back to the BIOS's state: no requests, nothing in service, boot masks.
void pic_reset()
{
    master = {.lines = 0, .request = 0, .in_service = 0, .mask = BOOT_MASTER_MASK};
    slave = {.lines = 0, .request = 0, .in_service = 0, .mask = BOOT_SLAVE_MASK};
    line_drivers = {};
    update_output();
}

// True for the four controller ports.
bool pic_owns_port(std::uint16_t port)
{
    return port == PIC_MASTER_COMMAND || port == PIC_MASTER_MASK || port == PIC_SLAVE_COMMAND ||
           port == PIC_SLAVE_MASK;
}

// Mask register from a mask port, request register from a command port.
std::uint8_t pic_read(std::uint16_t port)
{
    const Pic& pic = pic_at(port);
    return (port == PIC_MASTER_MASK || port == PIC_SLAVE_MASK) ? pic.mask : pic.request;
}

// Mask writes and the non-specific end of interrupt (flattened, like the
// line's setting below: a UART's driver ends an interrupt for every byte);
// only a change of the slave can move the cascade.
[[gnu::flatten]] void pic_write(std::uint16_t port, std::uint8_t value)
{
    Pic& pic = pic_at(port);
    if (port == PIC_MASTER_MASK || port == PIC_SLAVE_MASK)
        pic.mask = value;
    else if (value == PIC_NON_SPECIFIC_EOI)
        end_of_interrupt(pic);
    if (&pic == &slave)
        update_cascade();
    update_output();
}

// Sets the level of an IRQ line; a number above 15 is no line at all.
[[gnu::flatten]] void pic_set_line(std::uint8_t irq, bool high)
{
    if (irq >= IRQ_LINE_COUNT)
        return;
    bool changed = irq < IRQS_PER_CONTROLLER ? set_line(master, irq, high)
                                             : set_line(slave, irq - IRQS_PER_CONTROLLER, high);
    if (!changed)
        return;
    if (irq >= IRQS_PER_CONTROLLER)
        update_cascade();
    update_output();
}

// The interrupt acknowledge cycle: the request goes in service and its
// vector is answered; through the cascade the slave answers.
std::optional<std::uint8_t> pic_acknowledge()
{
    int irq = deliverable(master);
    if (irq < 0)
        return std::nullopt;
    master.request &= ~bit_of(irq);
    master.in_service |= bit_of(irq);
    update_output();
    if (irq != PIC_CASCADE_IRQ)
        return static_cast<std::uint8_t>(MASTER_VECTOR_BASE + irq);
    int slave_irq = deliverable(slave);
    if (slave_irq < 0)
        return static_cast<std::uint8_t>(MASTER_VECTOR_BASE + PIC_CASCADE_IRQ);
    slave.request &= ~bit_of(slave_irq);
    slave.in_service |= bit_of(slave_irq);
    // The cascade line follows the slave: no new request is pending there now.
    update_cascade();
    update_output();
    return static_cast<std::uint8_t>(SLAVE_VECTOR_BASE + slave_irq);
}

// Master registers, for tests.
PicRegisters pic_master_registers()
{
    return {master.request, master.in_service, master.mask};
}

// Slave registers, for tests.
PicRegisters pic_slave_registers()
{
    return {slave.request, slave.in_service, slave.mask};
}
