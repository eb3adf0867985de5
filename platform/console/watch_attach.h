// The attach side of a node's watch: this terminal shows the screen of a door
// that runs without one, and the keys typed here are that door's local
// keyboard (Ctrl-C its Ctrl-Break), until Ctrl-] detaches or the door ends.
#pragma once

#include <cstdint>
#include <string>

// The key that detaches, never passed on: Ctrl-], as telnet has it.
constexpr std::uint8_t WATCH_DETACH_KEY = 0x1D;

// The program's main flow for watching the socket `name` of `node` in
// `directory`, run by run_program on the controlling terminal. No door on
// the node, a socket that cannot be reached, or a door that refuses the
// watcher, is told on standard error and ends the run with exit code 1; a
// detach or the door's end with 0.
void watch_attach(const std::string& directory, const std::string& name, int node);
