// The comm front end: the only way to the caller's line. Every operation acts
// on the port of the last comm_open and goes to the driver in use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/port_table.h"

enum CommDriver : std::uint8_t {
    FOSSIL = 0,
    INTERNAL = 1,
};

struct CommState {
    CommDriver comm_driver = INTERNAL;
    std::uint8_t comm_port = 1;
    std::uint16_t fossil_port = 0;
    bool comm_open_ok = false;
    std::uint16_t comm_in_buffer_size = 2048;
    std::uint16_t comm_out_buffer_size = 2048;
    bool xfossil = false;
    // Host line behind COM n (index n - 1), from the control-file key DEVICEn;
    // empty means the default /dev/ttyS<n-1>.
    std::array<std::string, 4> devices;
    // Host line of the caller for this call, taking the place of DEVICEn for
    // the port the door opens: "fd:N", "stdio", "tcp:HOST:PORT" (connect back
    // to a BBS that listens) or a device path. Set by the /H switch or by a
    // DOOR32.SYS that hands a socket; empty means none.
    std::string caller_line;
    // Telnet processing on the caller's line when it is a socket (control-file
    // key TELNET). Without the key a handed socket speaks telnet and a
    // connect-back line does not: the BBS that listens has decoded the
    // caller's telnet already.
    std::optional<bool> telnet;
    // Seconds that output to the caller may make no progress before the
    // line counts as lost (control-file key STALLTIME).
    std::uint32_t stall_seconds = 300;
    // Runs on every pass of a wait for the line to take output (the door
    // core's watch of the time limit and the sysop's keys); none by default.
    void (*output_wait_watch)() = nullptr;
};

extern CommState comm;

void comm_reset_defaults();
PortTable comm_get_port_table();
void comm_set_port_table(const PortTable& table);
void comm_select_driver(CommDriver driver);
void comm_open(std::uint8_t port);
void comm_set_rate(std::uint32_t rate);
// Waits while the line cannot take the byte; carrier loss ends the run.
void comm_send_char(std::uint8_t byte);
std::uint8_t comm_receive_char();
bool comm_char_waiting();
bool comm_carrier();
void comm_drain_output();
void comm_purge_output();
void comm_close(std::uint8_t port);
