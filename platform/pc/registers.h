// The registers a software interrupt reads and answers in: AX, BX, CX and
// DX, with their high and low bytes.
#pragma once

#include <cstdint>

// Holds each register as one 16-bit word and derives the byte halves on demand, so a write to
// either view shows in the other; a byte setter rebuilds its word around the half it keeps.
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

    // The high byte comes first: word(0, 5) is 0x0005, which reads back as 5 in the low half.
    static constexpr std::uint16_t word(std::uint8_t high_byte, std::uint8_t low_byte)
    {
        // Both bytes promote to int before the shift, so no high bits are lost.
        return static_cast<std::uint16_t>(high_byte << 8 | low_byte);
    }

private:
    static std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value); }
    static std::uint8_t high(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
    // Setting 0xFF in 0x2B01 gives 0x2BFF.
    static std::uint16_t with_low(std::uint16_t value, std::uint8_t byte) { return word(high(value), byte); }
    static std::uint16_t with_high(std::uint16_t value, std::uint8_t byte) { return word(byte, low(value)); }
};
