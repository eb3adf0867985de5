// The COM ports of the emulated PC: which UART sits at which base address
// and IRQ, and which host line is plugged into it.
//
// The wiring follows the node's control file (PORTn for base and IRQ,
// DEVICEn for the line, TELNET for what a socket line carries) and the
// caller's line of the call; unwired ports are the PC's standard COM1..COM4
// on /dev/ttyS0..3. A line is opened the first time its UART is touched or
// the FOSSIL asks for it, once: a line that cannot be opened is reported on
// the local screen (and on standard error when no one sees that screen) and
// leaves the port with nothing plugged in. A line serves
// either the UART or the FOSSIL, whichever took it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/host_line.h"
#include "platform/pc/uart_model.h"

inline constexpr int COM_PORT_COUNT = 4;

// COM n (1..4) at a base and IRQ, behind a DEVICEn value (empty: /dev/ttyS<n-1>)
// whose socket, if it is one, carries what socket_mode says. Rewiring closes
// the port's line and gives it a fresh UART; wiring it as it is changes
// nothing, unless its line has been released.
void com_ports_wire(int com_number, std::uint16_t base, std::uint8_t irq, const std::string& device,
                    SocketMode socket_mode = SocketMode::TELNET);
// Standard wiring, every line closed, fresh UARTs.
void com_ports_reset();
// The whole PC as after the BIOS: controllers, vectors, COM ports, lines
// closed, interrupts enabled. For program start and tests.
void pc_reset();
// Flushes and closes every line; the wiring stays. A port whose line was
// open drops what it is given from then on, until it is wired again.
void com_ports_release();

// Register access to the UART at a port address; none there: nullopt / false.
std::optional<std::uint8_t> com_ports_read(std::uint16_t port);
bool com_ports_write(std::uint16_t port, std::uint8_t value);

// A FOSSIL driver loaded with a locked rate for COM n (0: none) keeps the
// line at that rate whatever the door asks; com_ports_reset clears it.
void com_ports_lock_rate(int com_number, std::uint32_t bits_per_second);
std::uint32_t com_ports_locked_rate(int com_number);

// The line of COM n for the FOSSIL (the UART lets go of it), or null when it
// cannot be opened.
HostLine* com_ports_fossil_line(int com_number);

// Test seam: plugs a line of the test's into COM n in place of its device.
void com_ports_use_line(int com_number, std::unique_ptr<HostLine> line);
// The UART of COM n, for tests.
const UartModel& com_ports_uart(int com_number);
