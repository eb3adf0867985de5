// The two 8259 interrupt controllers of the emulated PC: master at 20h/21h
// (IRQ 0-7, vectors 08h-0Fh), slave at A0h/A1h (IRQ 8-15, vectors 70h-77h)
// cascaded into the master's IRQ 2.
//
// Requests are latched on the rising edge of an IRQ line and dropped again
// when the line falls before the request is taken; only a request above the
// highest priority in service is delivered; the non-specific end of interrupt
// clears the highest priority in service.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::uint16_t PIC_MASTER_COMMAND = 0x20;
inline constexpr std::uint16_t PIC_MASTER_MASK = 0x21;
inline constexpr std::uint16_t PIC_SLAVE_COMMAND = 0xA0;
inline constexpr std::uint16_t PIC_SLAVE_MASK = 0xA1;
inline constexpr std::uint8_t PIC_NON_SPECIFIC_EOI = 0x20;
inline constexpr std::uint8_t PIC_CASCADE_IRQ = 2;
inline constexpr int IRQS_PER_CONTROLLER = 8;
inline constexpr std::uint8_t MASTER_VECTOR_BASE = 0x08;
inline constexpr std::uint8_t SLAVE_VECTOR_BASE = 0x70;
// Masks as the BIOS leaves them: timer, keyboard and cascade open on the
// master, everything closed on the slave.
inline constexpr std::uint8_t BOOT_MASTER_MASK = 0xF8;
inline constexpr std::uint8_t BOOT_SLAVE_MASK = 0xFF;

// Both controllers back to their state after the BIOS.
void pic_reset();

// True when the controller serves that port.
bool pic_owns_port(std::uint16_t port);
std::uint8_t pic_read(std::uint16_t port);
void pic_write(std::uint16_t port, std::uint8_t value);

// The level of IRQ line 0..15.
void pic_set_line(std::uint8_t irq, bool high);

// A device's interrupt output on an IRQ line. The outputs on one line drive
// it together (wired OR): each has a bit of its own, and the line is up
// while any of them is; a bit of 0 drives nothing.
struct IrqDriver {
    std::uint8_t irq = 0;
    std::uint8_t bit = 0;
};
// The driver with that bit on an IRQ line; a number above 15 is no line and
// gets a driver without a bit.
IrqDriver pic_driver(std::uint8_t irq, std::uint8_t bit);

namespace pic_detail {

// The driver bits that hold each line up.
extern std::array<std::uint8_t, 2 * IRQS_PER_CONTROLLER> line_drivers;

// One controller. `open` is the set of requests it would raise now:
// unmasked and above the highest priority in service; it changes only with
// the mask, the end of interrupt and the acknowledge, so that a line's
// change costs a test against it.
struct Pic {
    std::uint8_t lines = 0;
    std::uint8_t request = 0;
    std::uint8_t in_service = 0;
    std::uint8_t mask = 0;
    std::uint8_t open = 0;
};
extern Pic master;

// Latches a rising edge, drops a request whose line fell (a request is only
// ever latched while its line is up); answers whether the level changed.
inline bool set_line(Pic& pic, std::uint8_t bit, bool high)
{
    if (((pic.lines & bit) != 0) == high)
        return false;
    pic.lines ^= bit;
    pic.request = high ? (pic.request | bit) : (pic.request & ~bit);
    return true;
}

}  // namespace pic_detail

// A request waits that the processor would take now (the master's output,
// kept by every operation that changes either controller; read on every
// port access).
extern bool pic_interrupt_output;
inline bool pic_request_pending()
{
    return pic_interrupt_output;
}

// An output rises or falls; the controller hears of it only when the line's
// level changes. Inline, and called by the device itself, as a UART's output
// changes several times for every byte: a line of the master is a test
// against its open requests, the slave's lines go through the cascade.
inline void pic_drive(IrqDriver driver, bool high)
{
    using namespace pic_detail;
    std::uint8_t& raised = line_drivers[driver.irq];
    std::uint8_t before = raised;
    raised = high ? (before | driver.bit) : (before & ~driver.bit);
    if ((before != 0) == (raised != 0))
        return;
    if (driver.irq >= IRQS_PER_CONTROLLER) [[unlikely]] {
        pic_set_line(driver.irq, raised != 0);
        return;
    }
    if (set_line(master, static_cast<std::uint8_t>(1u << driver.irq), raised != 0))
        pic_interrupt_output = (master.request & master.open) != 0;
}

// Takes the waiting request (marks it in service) and answers its vector.
std::optional<std::uint8_t> pic_acknowledge();

// For tests: request, in-service and mask registers of one controller.
struct PicRegisters {
    std::uint8_t request = 0;
    std::uint8_t in_service = 0;
    std::uint8_t mask = 0;
};
PicRegisters pic_master_registers();
PicRegisters pic_slave_registers();
