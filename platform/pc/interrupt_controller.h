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

}  // namespace pic_detail

// An output rises or falls; the controller hears of it only when the line's
// level changes. Inline, and called by the device itself, as a UART's output
// changes several times for every byte.
inline void pic_drive(IrqDriver driver, bool high)
{
    std::uint8_t& raised = pic_detail::line_drivers[driver.irq];
    std::uint8_t before = raised;
    raised = high ? (before | driver.bit) : (before & ~driver.bit);
    if ((before != 0) != (raised != 0))
        pic_set_line(driver.irq, raised != 0);
}

// A request waits that the processor would take now (the master's output,
// kept by every operation above; read on every port access).
extern bool pic_interrupt_output;
inline bool pic_request_pending()
{
    return pic_interrupt_output;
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
