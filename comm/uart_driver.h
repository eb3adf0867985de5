// The door's own interrupt-driven UART driver: up to four ports (COM1..COM4)
// at the port table's addresses and IRQs, with input and output ring
// buffers filled and emptied by one interrupt handler for all ports.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int UART_PORT_COUNT = 4;

struct UartPortSlot {
    std::uint16_t base = 0;
    std::uint8_t irq = 0;
    bool open = false;
    std::vector<std::uint8_t> in_buffer;
    std::vector<std::uint8_t> out_buffer;
    std::uint16_t in_size = 0;
    std::uint16_t out_size = 0;
    std::uint16_t in_head = 0;
    std::uint16_t out_head = 0;
    std::uint16_t in_tail = 0;
    std::uint16_t out_tail = 0;
    bool in_empty = true;
    bool in_full = false;
    bool out_empty = true;
    bool out_full = false;
    bool input_held = false;  // RTS lowered: the ring has no room beyond the byte in hand
};

void uart_reset_slots();
// Base address and IRQ of a port's slot, from the port table.
void uart_set_port(std::uint8_t port, std::uint16_t base, std::uint8_t irq);
bool uart_open(std::uint8_t port, std::uint16_t in_size, std::uint16_t out_size);
void uart_close(std::uint8_t port);
void uart_close_all();
void uart_set_line(std::uint8_t port, std::uint32_t rate, std::uint8_t data_bits, char parity,
                   std::uint8_t stop_bits);
void uart_purge(std::uint8_t port, char which);
void uart_drain(std::uint8_t port);
std::uint8_t uart_read(std::uint8_t port);
void uart_write_wait(std::uint8_t port, std::uint8_t byte);
bool uart_cts_low(std::uint8_t port);
bool uart_transmitter_busy(std::uint8_t port);
bool uart_carrier(std::uint8_t port);
bool uart_char_waiting(std::uint8_t port);

// The interrupt handler of every open port.
void uart_interrupt();

// The divisor uart_set_line programs for a rate.
std::uint16_t uart_divisor(std::uint32_t rate);

// A port's slot, for tests; port 1..4.
const UartPortSlot& uart_slot(std::uint8_t port);
