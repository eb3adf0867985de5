// Door start-up and exit steps of the comm front end. Before the port is
// opened the emulated PC's COM ports are wired as the node's control file
// says (PORTn for the UART's base and IRQ, DEVICEn for the host line, TELNET
// for a socket's protocol, by default off on a connect-back line only), the
// caller's line of this call (/H or DOOR32.SYS)
// taking the place of DEVICEn for the port the door opens; the exit step
// closes the host lines, after the drain, so a stdio terminal is put back as
// it was.
#include "doorcore/comm_start.h"

#include "comm/comm.h"
#include "doorcore/door_state.h"
#include "platform/host/clock.h"
#include "platform/pc/com_ports.h"
#include "platform/console/console.h"

namespace {

constexpr unsigned FOSSIL_WARNING_PAUSE_MS = 1500;
constexpr std::string_view CONNECT_BACK_PREFIX = "tcp:";

// The host line of COM n: the caller's line for the door's port, else DEVICEn.
const std::string& host_line_of(int com_number)
{
    if (com_number == door.port_number && !comm.caller_line.empty())
        return comm.caller_line;
    return comm.devices[com_number - 1];
}

// What a socket line carries: as the TELNET key says, else telnet but on a
// connect-back line.
SocketMode socket_mode_of(const std::string& line)
{
    bool telnet = comm.telnet.value_or(!line.starts_with(CONNECT_BACK_PREFIX));
    return telnet ? SocketMode::TELNET : SocketMode::CLEAN;
}

// The emulated PC's COM ports as the control file left the table and DEVICEn.
void wire_com_ports()
{
    for (int i = 0; i < COM_PORT_COUNT; ++i) {
        const std::string& line = host_line_of(i + 1);
        com_ports_wire(i + 1, door.port_table[i].base, door.port_table[i].irq, line,
                       socket_mode_of(line));
    }
}

// The warning on the local screen (and on standard error without a
// terminal), and its pause.
void warn_fossil_not_initialised()
{
    console_write_line();
    console_report_line("Fossil was not initialized properly! You should change to INTERNAL");
    console_report_line("communications routines.");
    delay_ms(FOSSIL_WARNING_PAUSE_MS);
}

}  // namespace

// Opens the caller's port from the door's state; nothing in local mode.
void comm_start()
{
    if (door.local_mode)
        return;
    wire_com_ports();
    host_lines_set_stall_limit(comm.stall_seconds);
    if (door.use_fossil && !comm.xfossil)
        com_ports_lock_rate(door.port_number, door.locked_baud);
    comm_set_port_table(door.port_table);
    comm_select_driver(door.use_fossil ? FOSSIL : INTERNAL);
    comm_open(door.port_number);
    comm_set_rate(door.locked_baud != 0 ? door.locked_baud : door.baud_rate);
    door.comm_is_open = true;
    if (door.use_fossil && !comm.comm_open_ok)
        warn_fossil_not_initialised();
}

// Drains and closes the port; nothing in local mode.
void comm_stop()
{
    if (door.local_mode)
        return;
    if (door.comm_is_open)
        comm_drain_output();
    if (!comm.xfossil)
        comm_close(door.port_number);
    door.comm_is_open = false;
    com_ports_release();
}
