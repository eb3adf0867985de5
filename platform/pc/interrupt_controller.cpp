// The 8259 pair. The master's request output is kept as a flag, updated by
// every operation that changes either controller, so that the processor's
// test before each port access is one load; each controller keeps the set of
// requests it would raise, which only the mask, the end of interrupt and the
// acknowledge change, so that a UART's line moving several times for every
// byte costs a test against it. Each controller keeps its line levels so that it sees
// edges; the slave's output is itself a line into the master's IRQ 2 and goes
// through the same edge rule. Commands other than the non-specific end of
// interrupt (initialisation words, specific EOI, polls) are not needed by
// the programs and are ignored; a read of a command port answers the
// request register, as after the BIOS's setup.
#include "platform/pc/interrupt_controller.h"

#include <bit>

namespace {

constexpr int IRQ_LINE_COUNT = 2 * IRQS_PER_CONTROLLER;

using pic_detail::line_drivers;
using pic_detail::master;
using pic_detail::Pic;
using pic_detail::set_line;

// The requests a controller would raise: unmasked, and of a higher priority
// (a lower number) than the highest in service, whose bit less one are the
// bits below it (all of them when nothing is in service).
constexpr void update_open(Pic& pic)
{
    auto above_service = static_cast<std::uint8_t>((pic.in_service & -pic.in_service) - 1);
    pic.open = static_cast<std::uint8_t>(~pic.mask & above_service);
}

// A controller as the BIOS leaves it, with its mask.
constexpr Pic boot_state(std::uint8_t mask)
{
    Pic pic{.mask = mask};
    update_open(pic);
    return pic;
}

constinit Pic slave = boot_state(BOOT_SLAVE_MASK);

// The mask bit of an IRQ within its controller.
std::uint8_t bit_of(int irq)
{
    return static_cast<std::uint8_t>(1u << irq);
}

// The request the controller would raise now, or -1.
int deliverable(const Pic& pic)
{
    std::uint8_t ready = pic.request & pic.open;
    return ready == 0 ? -1 : std::countr_zero(ready);
}

// The slave's output follows its deliverable request.
void update_cascade()
{
    set_line(master, bit_of(PIC_CASCADE_IRQ), deliverable(slave) >= 0);
}

// Non-specific EOI: the highest priority in service ends.
void end_of_interrupt(Pic& pic)
{
    pic.in_service &= static_cast<std::uint8_t>(pic.in_service - 1);
    update_open(pic);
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
constinit Pic master = boot_state(BOOT_MASTER_MASK);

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
    master = boot_state(BOOT_MASTER_MASK);
    slave = boot_state(BOOT_SLAVE_MASK);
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
    if (port == PIC_MASTER_MASK || port == PIC_SLAVE_MASK) {
        pic.mask = value;
        update_open(pic);
    } else if (value == PIC_NON_SPECIFIC_EOI)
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
    bool changed = irq < IRQS_PER_CONTROLLER ? set_line(master, bit_of(irq), high)
                                             : set_line(slave, bit_of(irq - IRQS_PER_CONTROLLER), high);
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
    update_open(master);
    update_output();
    if (irq != PIC_CASCADE_IRQ)
        return static_cast<std::uint8_t>(MASTER_VECTOR_BASE + irq);
    int slave_irq = deliverable(slave);
    if (slave_irq < 0)
        return static_cast<std::uint8_t>(MASTER_VECTOR_BASE + PIC_CASCADE_IRQ);
    slave.request &= ~bit_of(slave_irq);
    slave.in_service |= bit_of(slave_irq);
    update_open(slave);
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
