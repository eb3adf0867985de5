// The comm front end: one set of byte operations carried out by the driver
// in use. The dispatch is a table of the two drivers' operations, indexed by
// CommDriver, so each operation reads as "the driver's own".
//
// With the internal driver every byte waits for CTS and an empty holding
// register, testing carrier on every pass; the wait gives the host a few
// milliseconds per pass, since only the host can change either line. The
// FOSSIL's send waits the same way for room as the driver's status tells.
// Carrier is tested before every byte with either driver once the port is
// open (a status read, no system call), so a hang-up ends the run whatever is being sent; CTS low is
// how a caller who does not take his output shows, so the wait also runs the
// door core's watch (time limit, sysop's eject).
#include "comm/comm.h"

#include <array>

#include "comm/fossil.h"
#include "comm/uart_driver.h"
#include "exitlog/exit_report.h"
#include "platform/host/host_wait.h"

CommState comm;

namespace {

constexpr unsigned SEND_WAIT_MS = 5;
constexpr std::uint8_t DATA_BITS = 8;
constexpr char PARITY = 'N';
constexpr std::uint8_t STOP_BITS = 1;

struct CommOperations {
    void (*open)(std::uint8_t port);
    void (*set_rate)(std::uint32_t rate);
    void (*send_char)(std::uint8_t byte);
    std::uint8_t (*receive_char)();
    bool (*char_waiting)();
    bool (*carrier)();
    void (*drain_output)();
    void (*purge_output)();
    void (*close)(std::uint8_t port);
};

// One pass of a wait for the line to take output.
void wait_for_line(bool carrier)
{
    if (!carrier)
        end_program(NORMAL_TERMINATION);
    if (comm.output_wait_watch != nullptr)
        comm.output_wait_watch();
    host_wait(SEND_WAIT_MS);
}

// FOSSIL: the INT 14h calls; XFOSSIL uses the driver as the BBS left it.
void fossil_open(std::uint8_t port)
{
    comm.fossil_port = static_cast<std::uint16_t>(port - 1);
    if (comm.xfossil) {
        fossil_purge_output();
        fossil_purge_input();
        comm.comm_open_ok = true;
        return;
    }
    fossil_deinit();
    comm.comm_open_ok = fossil_init();
}

// The FOSSIL is given the rate unless it is used as found.
void fossil_rate(std::uint32_t rate)
{
    if (!comm.xfossil)
        fossil_set_rate(rate);
}

// Waits for room in the FOSSIL's output, then hands it the byte.
void fossil_send_waiting(std::uint8_t byte)
{
    while (comm.comm_open_ok && (!fossil_carrier() || !fossil_output_room()))
        wait_for_line(fossil_carrier());
    fossil_send(byte);
}

// De-initialises the FOSSIL.
void fossil_close(std::uint8_t)
{
    fossil_deinit();
}

// INTERNAL: the door's own UART driver on comm_port.
void internal_open(std::uint8_t port)
{
    uart_close_all();
    comm.comm_open_ok = uart_open(port, comm.comm_in_buffer_size, comm.comm_out_buffer_size);
}

// The rate, 8 N 1.
void internal_rate(std::uint32_t rate)
{
    uart_set_line(comm.comm_port, rate, DATA_BITS, PARITY, STOP_BITS);
}

// Waits for CTS and an empty holding register; carrier loss ends the run.
// Flattened (all it calls inlined), as it runs for every byte and its calls
// cost more than what they do.
[[gnu::flatten]] void internal_send(std::uint8_t byte)
{
    if (comm.comm_open_ok && !uart_carrier(comm.comm_port))
        end_program(NORMAL_TERMINATION);
    while (uart_cts_low(comm.comm_port) || uart_transmitter_busy(comm.comm_port))
        wait_for_line(uart_carrier(comm.comm_port));
    uart_write_wait(comm.comm_port, byte);
}

// The next byte of the input ring.
std::uint8_t internal_receive()
{
    return uart_read(comm.comm_port);
}

// The input ring holds a byte.
bool internal_char_waiting()
{
    return uart_char_waiting(comm.comm_port);
}

// DCD of the UART.
bool internal_carrier()
{
    return uart_carrier(comm.comm_port);
}

// Waits until the output ring has gone out.
void internal_drain()
{
    uart_drain(comm.comm_port);
}

// Empties the output ring.
void internal_purge()
{
    uart_purge(comm.comm_port, 'O');
}

constexpr std::array<CommOperations, 2> DRIVERS = {{
    {fossil_open, fossil_rate, fossil_send_waiting, fossil_receive, fossil_char_waiting, fossil_carrier,
     fossil_flush_output, fossil_purge_output, fossil_close},
    {internal_open, internal_rate, internal_send, internal_receive, internal_char_waiting,
     internal_carrier, internal_drain, internal_purge, uart_close},
}};

// The operations of the driver in use.
const CommOperations& driver()
{
    return DRIVERS[comm.comm_driver == FOSSIL ? FOSSIL : INTERNAL];
}

}  // namespace

// The front end's start values.
void comm_reset_defaults()
{
    comm = CommState{};
}

// The built-in port table.
PortTable comm_get_port_table()
{
    return BUILT_IN_PORT_TABLE;
}

// Stores the table into the internal driver's port slots.
void comm_set_port_table(const PortTable& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        uart_set_port(static_cast<std::uint8_t>(i + 1), table[i].base, table[i].irq);
}

// Chooses the driver.
void comm_select_driver(CommDriver chosen)
{
    comm.comm_driver = chosen;
}

// Opens the port with the driver in use; comm_open_ok tells how it went.
void comm_open(std::uint8_t port)
{
    comm.comm_port = port;
    driver().open(port);
}

// Sets the rate, 8 data bits, no parity, 1 stop bit.
void comm_set_rate(std::uint32_t rate)
{
    driver().set_rate(rate);
}

// Sends one byte.
void comm_send_char(std::uint8_t byte)
{
    driver().send_char(byte);
}

// The next received byte, 0 when none waits.
std::uint8_t comm_receive_char()
{
    return driver().receive_char();
}

// A received byte waits.
bool comm_char_waiting()
{
    return driver().char_waiting();
}

// Carrier detect.
bool comm_carrier()
{
    return driver().carrier();
}

// Waits until all output has gone.
void comm_drain_output()
{
    driver().drain_output();
}

// Discards pending output.
void comm_purge_output()
{
    driver().purge_output();
}

// Closes the port.
void comm_close(std::uint8_t port)
{
    driver().close(port);
}
