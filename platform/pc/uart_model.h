// An 8250/16450 UART of the emulated PC, with FIFOs off unless an earlier
// program left them on (a 16550's FIFO control written with its enable bit):
// the identification then shows the FIFO bits, and received data reads as a
// character time-out, the value a driver that knows nothing of FIFOs is least
// likely to expect.
//
// The model keeps the chip's register behaviour as the common emulators do:
// identification priority line status > received data > THR empty > modem
// status (01h when nothing is pending); THR empty raised when THR empties,
// cleared by reading IIR while it shows THR empty or by writing THR, raised
// again by an IER write with bit 1 set while THR is empty; reading LSR clears
// its error bits and the line-status condition, MSR its delta bits, RBR the
// received data. The interrupt output is the pending condition gated by OUT2.
// Every side effect ends in uart_model_recompute, which drives the IRQ line
// the chip is wired to directly when its output changes.
//
// Bytes reach the host only through the attached HostLine; with no line the
// UART sees no carrier and no CTS, as a port with nothing plugged in. A byte
// written to THR goes to the line at once, so THR empties at once; the
// receiver is refilled from the line's host-side buffer as RBR is read, so
// it never overruns, and only while RTS is raised: the line stands for a
// modem with hardware flow control, which keeps what the driver is not ready
// for (and the host behind it holds back the sender) instead of losing it.
// Loopback is not modelled: the programs never set it.
#pragma once

#include <cstdint>

#include "platform/pc/interrupt_controller.h"

class HostLine;

// Register offsets from the base address.
inline constexpr std::uint16_t UART_DATA = 0;              // RBR / THR, divisor low with DLAB
inline constexpr std::uint16_t UART_INTERRUPT_ENABLE = 1;  // IER, divisor high with DLAB
inline constexpr std::uint16_t UART_INTERRUPT_ID = 2;      // IIR / FIFO control
inline constexpr std::uint16_t UART_LINE_CONTROL = 3;
inline constexpr std::uint16_t UART_MODEM_CONTROL = 4;
inline constexpr std::uint16_t UART_LINE_STATUS = 5;
inline constexpr std::uint16_t UART_MODEM_STATUS = 6;
inline constexpr std::uint16_t UART_SCRATCH = 7;
inline constexpr std::uint16_t UART_REGISTER_COUNT = 8;

inline constexpr std::uint8_t IER_RECEIVED_DATA = 0x01;
inline constexpr std::uint8_t IER_THR_EMPTY = 0x02;
inline constexpr std::uint8_t IER_LINE_STATUS = 0x04;
inline constexpr std::uint8_t IER_MODEM_STATUS = 0x08;
inline constexpr std::uint8_t IER_ALL = 0x0F;

inline constexpr std::uint8_t IIR_MODEM_STATUS = 0x00;
inline constexpr std::uint8_t IIR_NO_INTERRUPT = 0x01;
inline constexpr std::uint8_t IIR_THR_EMPTY = 0x02;
inline constexpr std::uint8_t IIR_RECEIVED_DATA = 0x04;
inline constexpr std::uint8_t IIR_LINE_STATUS = 0x06;
inline constexpr std::uint8_t IIR_CHARACTER_TIMEOUT = 0x0C;
inline constexpr std::uint8_t IIR_FIFOS_ENABLED = 0xC0;

inline constexpr std::uint8_t FCR_ENABLE_FIFOS = 0x01;

inline constexpr std::uint8_t LCR_DLAB = 0x80;

inline constexpr std::uint8_t MCR_DTR = 0x01;
inline constexpr std::uint8_t MCR_RTS = 0x02;
inline constexpr std::uint8_t MCR_OUT2 = 0x08;
inline constexpr std::uint8_t MCR_WRITABLE = 0x1F;  // DTR, RTS, OUT1, OUT2, loopback

inline constexpr std::uint8_t LSR_DATA_READY = 0x01;
inline constexpr std::uint8_t LSR_OVERRUN = 0x02;
inline constexpr std::uint8_t LSR_PARITY_ERROR = 0x04;
inline constexpr std::uint8_t LSR_FRAMING_ERROR = 0x08;
inline constexpr std::uint8_t LSR_BREAK = 0x10;
inline constexpr std::uint8_t LSR_THR_EMPTY = 0x20;
inline constexpr std::uint8_t LSR_TRANSMITTER_EMPTY = 0x40;
inline constexpr std::uint8_t LSR_ERRORS = LSR_OVERRUN | LSR_PARITY_ERROR | LSR_FRAMING_ERROR | LSR_BREAK;

inline constexpr std::uint8_t MSR_DELTA_CTS = 0x01;
inline constexpr std::uint8_t MSR_DELTA_DSR = 0x02;
inline constexpr std::uint8_t MSR_TRAILING_RING = 0x04;
inline constexpr std::uint8_t MSR_DELTA_DCD = 0x08;
inline constexpr std::uint8_t MSR_CTS = 0x10;
inline constexpr std::uint8_t MSR_DSR = 0x20;
inline constexpr std::uint8_t MSR_RING = 0x40;
inline constexpr std::uint8_t MSR_DCD = 0x80;
inline constexpr std::uint8_t MSR_DELTAS = MSR_DELTA_CTS | MSR_DELTA_DSR | MSR_TRAILING_RING | MSR_DELTA_DCD;

// The 1.8432 MHz clock divided by 16.
inline constexpr std::uint32_t UART_BASE_RATE = 115200;
// The divisor the BIOS leaves: 9600 bits per second.
inline constexpr std::uint16_t BOOT_DIVISOR = 12;

struct UartModel {
    HostLine* line = nullptr;
    std::uint8_t receiver = 0;
    std::uint8_t interrupt_enable = 0;
    std::uint8_t line_control = 0;
    std::uint8_t modem_control = 0;
    std::uint8_t line_status = LSR_THR_EMPTY | LSR_TRANSMITTER_EMPTY;
    std::uint8_t modem_status = 0;
    std::uint8_t scratch = 0;
    std::uint16_t divisor = BOOT_DIVISOR;
    std::uint16_t divisor_on_line = 0;  // the divisor last given to the host line
    bool line_status_pending = false;
    bool thr_empty_pending = false;
    std::uint8_t identification = IIR_NO_INTERRUPT;
    bool interrupt_output = false;      // to the 8259: pending and OUT2
    bool fifos_left_on = false;
    // The IRQ line the interrupt output drives, as the COM port around the
    // chip wires it (none until then).
    IrqDriver irq_driver;
    // The COM port, told before an access while no line is attached, so
    // that it can plug its line in.
    void (*unplugged_access)(void* context) = nullptr;
    void* context = nullptr;
};

// A register access at an offset 0..7.
std::uint8_t uart_model_read(UartModel& uart, std::uint16_t offset);
void uart_model_write(UartModel& uart, std::uint16_t offset, std::uint8_t value);

// Attaches the host line (or none); modem lines are taken as they stand,
// without deltas.
void uart_model_attach(UartModel& uart, HostLine* line);

// The host line has news: input for the receiver, changed modem lines.
void uart_model_line_event(UartModel& uart);

// Recomputes the identification and the interrupt output.
void uart_model_recompute(UartModel& uart);

// The UART as a device on the port bus (its 8 registers).
struct PortDevice;
PortDevice uart_model_port_device(UartModel& uart);
