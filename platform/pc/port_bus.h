// The I/O port bus, the interrupt vector table and the interrupt flag of the
// emulated PC.
//
// The bus is one flat table indexed by port: each address names the
// register that answers there, with the read and write handlers of that one
// register over its device's state. The bus knows no device; the 8259s and
// the UARTs attach themselves.
//
// Hardware interrupts are delivered on the main line, single-threaded and
// deterministic: whenever interrupts are enabled and an 8259 has a request,
// at the points where the program enables interrupts, reads or writes a
// port, waits for an interrupt, or waits on the host (a host line's news is
// taken in there). The handler runs with interrupts disabled and they are
// enabled again when it returns, as after IRET.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/interrupt_controller.h"

// An interrupt service routine. The vector table holds them.
using InterruptHandler = void (*)();

// What a read and a write at one port of a device run: they get the
// device's state and the port's offset from the device's first port.
struct PortHandlers {
    std::uint8_t (*read)(void* state, std::uint16_t offset) = nullptr;
    void (*write)(void* state, std::uint16_t offset, std::uint8_t value) = nullptr;
};

// A device on the bus: the handlers of each of its ports, from the first.
struct PortDevice {
    const PortHandlers* ports = nullptr;
    void* state = nullptr;
};

// Puts the device at ports first..first + count - 1, wherever no other
// device answers already (the first to attach keeps a shared address).
void port_bus_attach(std::uint16_t first, std::uint16_t count, PortDevice device);
// Takes the device with that state off every port.
void port_bus_detach(const void* state);

// The bus itself. It is in the header so that port_in and port_out are
// inlined where they are called: each access then has a dispatch of its
// own, which always goes to the same register and so is predicted.
namespace port_bus_detail {

inline constexpr std::size_t PORT_COUNT = 65536;
inline constexpr std::size_t SLOT_COUNT = 64;  // slot 0 is "nothing there"

// What answers at one port address.
struct PortSlot {
    PortHandlers handlers;
    void* state = nullptr;
    std::uint16_t offset = 0;
};

struct Bus {
    std::array<std::uint8_t, PORT_COUNT> slot_at{};
    std::array<PortSlot, SLOT_COUNT> slots{};
};

extern Bus the_bus;

// A copy of each device register's slot at its address, so that an access
// to a device loads its handlers straight from the port number; zero (no
// state) where no device attached: the controllers and the floating bus,
// which the table above answers for.
extern std::array<PortSlot, PORT_COUNT> device_at;

// The slot that answers at a port.
[[gnu::always_inline]] inline const PortSlot& slot_for(std::uint16_t port)
{
    const PortSlot& device = device_at[port];
    if (device.state == nullptr) [[unlikely]]
        return the_bus.slots[the_bus.slot_at[port]];
    return device;
}
extern bool interrupt_flag;

// Takes the requests that are due; called when the flag and the 8259 say one is.
void take_due_interrupts();

// A request the processor takes now.
inline bool interrupt_due()
{
    return interrupt_flag && pic_request_pending();
}

}  // namespace port_bus_detail

// Port input and output. An address with nothing on it reads FFh. Pending
// interrupts are taken before a read and after a write. Always inlined: the
// compiler would otherwise keep one copy, whose single dispatch is seldom
// predicted.
[[gnu::always_inline]] inline std::uint8_t port_in(std::uint16_t port)
{
    using namespace port_bus_detail;
    if (interrupt_due())
        take_due_interrupts();
    const PortSlot& slot = slot_for(port);
    return slot.handlers.read(slot.state, slot.offset);
}

[[gnu::always_inline]] inline void port_out(std::uint16_t port, std::uint8_t value)
{
    using namespace port_bus_detail;
    const PortSlot& slot = slot_for(port);
    slot.handlers.write(slot.state, slot.offset, value);
    if (interrupt_due())
        take_due_interrupts();
}

// The interrupt flag (CLI / STI); STI takes whatever is pending at once.
// Inline, as the driver switches it around every byte it queues.
inline void interrupts_disable()
{
    port_bus_detail::interrupt_flag = false;
}

inline void interrupts_enable()
{
    using namespace port_bus_detail;
    interrupt_flag = true;
    if (interrupt_due())
        take_due_interrupts();
}

inline bool interrupts_enabled()
{
    return port_bus_detail::interrupt_flag;
}

// The interrupt vector table; an empty vector is the BIOS's default, which
// only acknowledges the controllers.
InterruptHandler get_interrupt_vector(std::uint8_t vector);
void set_interrupt_vector(std::uint8_t vector, InterruptHandler handler);

// Runs the handlers of every request the processor would take now.
void deliver_interrupts();
// The main line waits for the hardware: pending interrupts are taken, and
// when none was, the host is given a moment to bring news.
void wait_for_interrupt();

// The processor as after the BIOS: empty vectors, interrupts enabled.
void port_bus_reset();
