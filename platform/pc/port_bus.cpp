// The port bus: a table of 65536 device numbers, one per port address, and
// a short list of devices. Deliberate choices: port_in takes pending
// interrupts before it reads and port_out after it writes, so the main line
// always sees the state its handler has left; the check is one flag and one
// controller test, so an access with nothing pending costs a table look-up
// and the device's handler; a request on an empty vector is acknowledged by
// end-of-interrupt commands as the BIOS's default handler does, so a stray
// request never blocks its controller.
#include "platform/pc/port_bus.h"

#include <algorithm>
#include <array>

#include "platform/host/host_wait.h"
#include "platform/pc/interrupt_controller.h"

namespace {

constexpr std::uint8_t FLOATING_BUS = 0xFF;
constexpr unsigned HARDWARE_WAIT_MS = 1;
constexpr std::size_t VECTOR_COUNT = 256;
constexpr std::size_t PORT_COUNT = 65536;
constexpr std::size_t DEVICE_SLOTS = 16;  // slot 0 is "nothing there"
constexpr std::uint8_t NO_DEVICE = 0;

constexpr std::uint8_t CONTROLLERS = 1;
constexpr std::array<std::uint16_t, 4> CONTROLLER_PORTS = {PIC_MASTER_COMMAND, PIC_MASTER_MASK,
                                                           PIC_SLAVE_COMMAND, PIC_SLAVE_MASK};

struct Bus {
    std::array<std::uint8_t, PORT_COUNT> device_at{};
    std::array<PortDevice, DEVICE_SLOTS> devices{};
};

// Marks the controllers' slot as taken.
constexpr int CONTROLLERS_TAG = 0;

// The bus as the PC starts: the floating bus everywhere but at the two
// controllers. Built at compile time, so it is there before any device
// attaches during static initialisation.
constexpr Bus make_bus()
{
    Bus made{};
    made.devices[NO_DEVICE] = {[](void*, std::uint16_t) { return FLOATING_BUS; },
                               [](void*, std::uint16_t, std::uint8_t) {}, nullptr, 0};
    // Based at 0: the controllers get the port itself.
    made.devices[CONTROLLERS] = {[](void*, std::uint16_t port) { return pic_read(port); },
                                 [](void*, std::uint16_t port, std::uint8_t value) { pic_write(port, value); },
                                 const_cast<int*>(&CONTROLLERS_TAG), 0};
    for (std::uint16_t port : CONTROLLER_PORTS)
        made.device_at[port] = CONTROLLERS;
    return made;
}

constinit Bus the_bus = make_bus();
std::array<InterruptHandler, VECTOR_COUNT> vectors{};
bool interrupt_flag = true;

// The slot of a device's state, a free one when it has none yet, or 0 when
// the list is full.
std::uint8_t slot_of(const void* state)
{
    for (std::size_t i = 1; i < DEVICE_SLOTS; ++i)
        if (the_bus.devices[i].state == state)
            return static_cast<std::uint8_t>(i);
    for (std::size_t i = 1; i < DEVICE_SLOTS; ++i)
        if (the_bus.devices[i].state == nullptr)
            return static_cast<std::uint8_t>(i);
    return NO_DEVICE;
}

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

// Takes the request the master offers; answers false when there was none.
bool take_one_interrupt()
{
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

// A request the processor takes now.
inline bool interrupt_due()
{
    return interrupt_flag && pic_request_pending();
}

// Takes every request that is due.
inline void take_due_interrupts()
{
    while (interrupt_due() && take_one_interrupt()) {
    }
}

}  // namespace

// Attaches a device where the ports are free.
void port_bus_attach(std::uint16_t first, std::uint16_t count, PortDevice device)
{
    std::uint8_t slot = slot_of(device.state);
    if (slot == NO_DEVICE)
        return;
    the_bus.devices[slot] = device;
    for (std::size_t port = first; port < std::size_t{first} + count && port < PORT_COUNT; ++port)
        if (the_bus.device_at[port] == NO_DEVICE)
            the_bus.device_at[port] = slot;
}

// Detaches a device from every port and frees its slot.
void port_bus_detach(const void* state)
{
    std::uint8_t slot = slot_of(state);
    if (slot == NO_DEVICE || the_bus.devices[slot].state != state)
        return;
    std::replace(the_bus.device_at.begin(), the_bus.device_at.end(), slot, NO_DEVICE);
    the_bus.devices[slot] = {};
}

// Reads a port.
std::uint8_t port_in(std::uint16_t port)
{
    take_due_interrupts();
    const PortDevice& device = the_bus.devices[the_bus.device_at[port]];
    return device.read(device.state, static_cast<std::uint16_t>(port - device.base));
}

// Writes a port.
void port_out(std::uint16_t port, std::uint8_t value)
{
    const PortDevice& device = the_bus.devices[the_bus.device_at[port]];
    device.write(device.state, static_cast<std::uint16_t>(port - device.base), value);
    take_due_interrupts();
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
    take_due_interrupts();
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
    take_due_interrupts();
}

// Waits for the hardware: an interrupt, or else a short host wait.
void wait_for_interrupt()
{
    if (!interrupt_due())
        host_wait(HARDWARE_WAIT_MS);
    take_due_interrupts();
}

// Empty vectors, interrupts enabled.
void port_bus_reset()
{
    vectors = {};
    interrupt_flag = true;
}
