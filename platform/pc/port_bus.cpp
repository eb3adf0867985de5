// The port bus: a table of 65536 slot numbers, one per port address, and a
// short list of slots, one for each register of each device: an access calls
// that register's own handlers, with no dispatch inside the device. Deliberate choices: each device
// register's slot is also copied to its address in a table of 65536 slots,
// zero until a device attaches there (so it costs memory only where ports
// are used), so that an access to a device is one load from the port number
// before the call, as the UART's driver makes twelve for every byte; the
// controllers, fixed at compile time, and the floating bus are answered by
// the short list; port_in takes pending
// interrupts before it reads and port_out after it writes, so the main line
// always sees the state its handler has left; the check is one flag and one
// controller test, so an access with nothing pending costs a table look-up
// and the device's handler; a request on an empty vector is acknowledged by
// end-of-interrupt commands as the BIOS's default handler does, so a stray
// request never blocks its controller.
#include "platform/pc/port_bus.h"

#include <array>

#include "platform/host/host_wait.h"
#include "platform/pc/interrupt_controller.h"

namespace {

using port_bus_detail::Bus;
using port_bus_detail::PORT_COUNT;
using port_bus_detail::PortSlot;
using port_bus_detail::SLOT_COUNT;
using port_bus_detail::the_bus;
using port_bus_detail::interrupt_flag;

constexpr std::uint8_t FLOATING_BUS = 0xFF;
constexpr unsigned HARDWARE_WAIT_MS = 1;
constexpr std::size_t VECTOR_COUNT = 256;
constexpr std::uint8_t NO_DEVICE = 0;

constexpr std::array<std::uint16_t, 4> CONTROLLER_PORTS = {PIC_MASTER_COMMAND, PIC_MASTER_MASK,
                                                           PIC_SLAVE_COMMAND, PIC_SLAVE_MASK};

// Marks the controllers' slots as taken.
constexpr int CONTROLLERS_TAG = 0;

// The floating bus: reads FFh, writes go nowhere.
constexpr PortHandlers NOTHING_THERE = {[](void*, std::uint16_t) { return FLOATING_BUS; },
                                        [](void*, std::uint16_t, std::uint8_t) {}};
// The controllers get the port itself as their offset.
constexpr PortHandlers CONTROLLERS = {[](void*, std::uint16_t port) { return pic_read(port); },
                                      [](void*, std::uint16_t port, std::uint8_t value) { pic_write(port, value); }};

// The bus as the PC starts: the floating bus everywhere but at the two
// controllers. Built at compile time, so it is there before any device
// attaches during static initialisation.
constexpr Bus make_bus()
{
    Bus made{};
    made.slots[NO_DEVICE] = {NOTHING_THERE, nullptr, 0};
    for (std::size_t i = 0; i < CONTROLLER_PORTS.size(); ++i) {
        auto slot = static_cast<std::uint8_t>(NO_DEVICE + 1 + i);
        made.slots[slot] = {CONTROLLERS, const_cast<int*>(&CONTROLLERS_TAG), CONTROLLER_PORTS[i]};
        made.slot_at[CONTROLLER_PORTS[i]] = slot;
    }
    return made;
}

std::array<InterruptHandler, VECTOR_COUNT> vectors{};

// The port of each slot a device attached to, so a detach visits the slots
// and not all 65536 ports (the door re-wires its COM ports at every start).
std::array<std::uint16_t, SLOT_COUNT> port_of_slot{};

// A free slot, or 0 when every one is taken.
std::uint8_t free_slot()
{
    for (std::size_t i = NO_DEVICE + 1; i < SLOT_COUNT; ++i)
        if (the_bus.slots[i].state == nullptr)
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

}  // namespace

namespace port_bus_detail {

constinit Bus the_bus = make_bus();
std::array<PortSlot, PORT_COUNT> device_at{};
bool interrupt_flag = true;

// Takes every request that is due; flattened, as a UART driver takes one
// for every byte.
[[gnu::flatten]] void take_due_interrupts()
{
    while (interrupt_due() && take_one_interrupt()) {
    }
}

}  // namespace port_bus_detail

using port_bus_detail::interrupt_due;
using port_bus_detail::take_due_interrupts;

// Attaches each port of a device where it is free, one slot per port.
void port_bus_attach(std::uint16_t first, std::uint16_t count, PortDevice device)
{
    for (std::size_t offset = 0; offset < count && first + offset < PORT_COUNT; ++offset) {
        std::size_t port = first + offset;
        if (the_bus.slot_at[port] != NO_DEVICE)
            continue;
        std::uint8_t slot = free_slot();
        if (slot == NO_DEVICE)
            return;
        the_bus.slots[slot] = {device.ports[offset], device.state, static_cast<std::uint16_t>(offset)};
        the_bus.slot_at[port] = slot;
        port_bus_detail::device_at[port] = the_bus.slots[slot];
        port_of_slot[slot] = static_cast<std::uint16_t>(port);
    }
}

// Detaches a device from every port and frees its slots.
void port_bus_detach(const void* state)
{
    for (std::size_t i = NO_DEVICE + 1; i < SLOT_COUNT; ++i) {
        if (the_bus.slots[i].state != state)
            continue;
        if (the_bus.slot_at[port_of_slot[i]] == i) {
            the_bus.slot_at[port_of_slot[i]] = NO_DEVICE;
            port_bus_detail::device_at[port_of_slot[i]] = {};
        }
        the_bus.slots[i] = {};
    }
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
