// The FOSSIL interface: the ten INT 14h calls the door makes, each with the
// front end's fossil_port in DX.
#pragma once

#include <cstdint>

void fossil_set_rate(std::uint32_t rate);
void fossil_send(std::uint8_t byte);
std::uint8_t fossil_receive();
bool fossil_char_waiting();
bool fossil_carrier();
// 03h: the driver's output buffer has room for a byte.
bool fossil_output_room();
bool fossil_init();
void fossil_deinit();
void fossil_flush_output();
void fossil_purge_output();
void fossil_purge_input();

// AL for function 00h: the rate's code with 8 data bits, no parity, 1 stop bit.
std::uint8_t fossil_rate_setting(std::uint32_t rate);
