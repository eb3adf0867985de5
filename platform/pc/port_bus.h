// The I/O port bus, the interrupt vector table and the interrupt flag of the
// emulated PC.
//
// The bus is one flat table indexed by port: each address names the device
// that answers there, and a device is a plain struct of read and write
// handlers over its own state. The bus knows no device; the 8259s and the
// UARTs attach themselves.
//
// Hardware interrupts are delivered on the main line, single-threaded and
// deterministic: whenever interrupts are enabled and an 8259 has a request,
// at the points where the program enables interrupts, reads or writes a
// port, waits for an interrupt, or waits on the host (a host line's news is
// taken in there). The handler runs with interrupts disabled and they are
// enabled again when it returns, as after IRET.
#pragma once

#include <cstdint>

// An interrupt service routine. The vector table holds them.
using InterruptHandler = void (*)();

// A device on the bus: its handlers get the device's state and the port's
// offset from the device's base.
struct PortDevice {
    std::uint8_t (*read)(void* state, std::uint16_t offset) = nullptr;
    void (*write)(void* state, std::uint16_t offset, std::uint8_t value) = nullptr;
    void* state = nullptr;
    std::uint16_t base = 0;
};

// Puts the device at ports first..first + count - 1, wherever no other
// device answers already (the first to attach keeps a shared address).
void port_bus_attach(std::uint16_t first, std::uint16_t count, PortDevice device);
// Takes the device with that state off every port.
void port_bus_detach(const void* state);

// Port input and output. An address with nothing on it reads FFh.
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

// The interrupt flag (CLI / STI).
void interrupts_disable();
void interrupts_enable();
bool interrupts_enabled();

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
