// The software interrupts the programs raise: INT 10h and 11h (video BIOS),
// 14h (FOSSIL), 15h (system services), 21h (DOS version and DESQview check),
// 28h (DOS idle) and 2Fh (multiplex).
//
// The emulated PC is a VGA colour adapter in 80 x 25 text under DOS 5.00
// without DESQview, Windows or OS/2; the time-slice calls wait on the host
// for a few milliseconds, returning at once when input comes.
#pragma once

#include <cstdint>
#include <functional>

struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;

    std::uint8_t al() const { return low(ax); }
    std::uint8_t ah() const { return high(ax); }
    std::uint8_t bl() const { return low(bx); }
    std::uint8_t bh() const { return high(bx); }
    std::uint8_t cl() const { return low(cx); }
    std::uint8_t ch() const { return high(cx); }
    void set_al(std::uint8_t value) { ax = with_low(ax, value); }
    void set_ah(std::uint8_t value) { ax = with_high(ax, value); }
    void set_bl(std::uint8_t value) { bx = with_low(bx, value); }
    void set_bh(std::uint8_t value) { bx = with_high(bx, value); }

    static constexpr std::uint16_t word(std::uint8_t high_byte, std::uint8_t low_byte)
    {
        return static_cast<std::uint16_t>(high_byte << 8 | low_byte);
    }

private:
    static std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value); }
    static std::uint8_t high(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
    static std::uint16_t with_low(std::uint16_t value, std::uint8_t byte) { return word(high(value), byte); }
    static std::uint16_t with_high(std::uint16_t value, std::uint8_t byte) { return word(byte, low(value)); }
};

// Raises a software interrupt; an interrupt nobody answers leaves the
// registers as they are.
void software_interrupt(std::uint8_t number, Registers& registers);

// Test seam: the hook sees every call first; when it answers true the call
// counts as answered and goes no further. An empty hook removes it.
void set_software_interrupt_hook(std::function<bool(std::uint8_t number, Registers& registers)> hook);
