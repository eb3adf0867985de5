// The serial ports the internal driver serves: base address and IRQ of COM1..COM4.
#pragma once

#include <array>
#include <cstdint>

struct PortTableEntry {
    std::uint16_t base = 0;
    std::uint8_t irq = 0;
    bool operator==(const PortTableEntry&) const = default;
};

// Entries for ports 1..4 at indices 0..3.
using PortTable = std::array<PortTableEntry, 4>;

inline constexpr PortTable BUILT_IN_PORT_TABLE = {{
    {0x3F8, 4},
    {0x2F8, 3},
    {0x3E8, 4},
    {0x2E8, 3},
}};
