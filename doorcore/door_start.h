// Bringing the door core up for one run, and its exit step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads the configuration and the drop file, opens the caller's port, asks
// his terminal for RIP and prepares both screens; installs the exit step.
void door_start(std::string_view control_file_name);

// The exit step: closes the port, restores the local video mode and cursor.
void door_exit_step();

// The name of a node's watch socket in the node directory, on which a door
// without a terminal of its own offers its local console.
std::string watch_socket_name(int node_number);

// The multitasker kind the door idles with: DOS 5 with network stays so only
// when the sysop asked to keep the network idle (/W).
std::uint8_t settled_multitasker(std::uint8_t detected, bool keep_network_idle);
