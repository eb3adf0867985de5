// The port bus: the 8259s at 20h/21h and A0h/A1h, the UARTs where the COM
// wiring puts them. Deliberate choices: port_in takes pending interrupts
// before it reads and port_out after it writes, so the main line always sees
// the state its handler has left; a request on an empty vector is
// acknowledged by end-of-interrupt commands as the BIOS's default handler
// does, so a stray request never blocks its controller.
#include "platform/pc/port_bus.h"

#include <array>

#include "platform/pc/com_ports.h"
#include "platform/host/host_wait.h"
#include "platform/pc/interrupt_controller.h"

namespace {

constexpr std::uint8_t FLOATING_BUS = 0xFF;
constexpr unsigned HARDWARE_WAIT_MS = 1;
constexpr std::size_t VECTOR_COUNT = 256;

std::array<InterruptHandler, VECTOR_COUNT> vectors{};
bool interrupt_flag = true;

// The vector belongs to an IRQ of the slave.
bool from_slave(std::uint8_t vector)
{
    return vector >= SLAVE_VECTOR_BASE && vector < SLAVE_VECTOR_BASE + IRQS_PER_CONTROLLER;
}

// The BIOS's handler of an unclaimed IRQ: end of interrupt only.
void default_handler(std::uint8_t vector)
{
    if (from_slave(vector))
        pic_write(PIC_SLAVE_COMMAND, PIC_NON_SPECIFIC_EOI);
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
}

// Takes one request; answers false when there was none to take.
bool take_one_interrupt()
{
    if (!interrupt_flag || !pic_request_pending())
        return false;
    std::optional<std::uint8_t> vector = pic_acknowledge();
    if (!vector)
        return false;
    interrupt_flag = false;
    InterruptHandler handler = vectors[*vector];
    if (handler != nullptr)
        handler();
    else
        default_handler(*vector);
    interrupt_flag = true;
    return true;
}

}  // namespace

// Reads a port.
std::uint8_t port_in(std::uint16_t port)
{
    deliver_interrupts();
    if (pic_owns_port(port))
        return pic_read(port);
    return com_ports_read(port).value_or(FLOATING_BUS);
}

// Writes a port.
void port_out(std::uint16_t port, std::uint8_t value)
{
    if (pic_owns_port(port))
        pic_write(port, value);
    else
        com_ports_write(port, value);
    deliver_interrupts();
}

// CLI.
void interrupts_disable()
{
    interrupt_flag = false;
}

// STI: whatever is pending is taken at once.
void interrupts_enable()
{
    interrupt_flag = true;
    deliver_interrupts();
}

// The interrupt flag.
bool interrupts_enabled()
{
    return interrupt_flag;
}

// A vector of the table.
InterruptHandler get_interrupt_vector(std::uint8_t vector)
{
    return vectors[vector];
}

// Sets a vector of the table.
void set_interrupt_vector(std::uint8_t vector, InterruptHandler handler)
{
    vectors[vector] = handler;
}

// Takes every request that is pending while interrupts are enabled.
void deliver_interrupts()
{
    while (take_one_interrupt()) {
    }
}

// Waits for the hardware: an interrupt, or else a short host wait.
void wait_for_interrupt()
{
    if (!take_one_interrupt())
        host_wait(HARDWARE_WAIT_MS);
    deliver_interrupts();
}

// Back to the state after the BIOS.
void pc_reset()
{
    com_ports_reset();
    pic_reset();
    vectors = {};
    interrupt_flag = true;
}
