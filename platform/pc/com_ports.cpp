// The COM port wiring of the emulated PC. Each UART is a device on the port
// bus at its base address and drives its IRQ line itself, with the bit of
// its COM number, whenever its interrupt output changes. Deliberate choices:
// lines open lazily, so an unused COM port never opens its tty; a failed
// open is not retried, so polling a dead port costs no system call; two
// UARTs on one IRQ drive its line together (wired OR, kept by the 8259's
// line drivers); at an address two ports share, the
// lower COM number answers; a released line is replaced by one that drops
// what it is given, so that the exit handlers' last output (the exit report
// writes to the caller after the port is stopped) neither reopens the line
// (and takes a BBS's terminal into raw mode again, for good) nor waits.
#include "platform/pc/com_ports.h"

#include <array>

#include "platform/console/console.h"
#include "platform/host/host_line.h"
#include "platform/pc/interrupt_controller.h"
#include "platform/pc/port_bus.h"

namespace {

enum class LineState { UNTRIED, OPEN, FAILED, RELEASED };
enum class LineOwner { NONE, UART, FOSSIL };

struct ComPort {
    std::uint16_t base = 0;
    std::uint8_t irq = 0;
    std::string device;
    SocketMode socket_mode = SocketMode::TELNET;
    UartModel uart;
    std::unique_ptr<HostLine> line;
    LineState state = LineState::UNTRIED;
    LineOwner owner = LineOwner::NONE;
    std::uint32_t locked_rate = 0;
};

struct StandardPort {
    std::uint16_t base;
    std::uint8_t irq;
};

// What a port holds once its line has been given back: nothing is sent or
// received, the modem lines stay as they last were, CTS ready.
class ReleasedLine final : public HostLine {
public:
    explicit ReleasedLine(bool carrier) { show_carrier(carrier); }
    void send(std::uint8_t) override {}
    void flush() override {}
    void purge_output() override {}
    std::uint8_t take_input() override { return 0; }
    void purge_input() override {}
    void set_rate(std::uint32_t) override {}
};

// The PC's own COM1..COM4.
constexpr std::array<StandardPort, COM_PORT_COUNT> STANDARD_PORTS = {{
    {0x3F8, 4},
    {0x2F8, 3},
    {0x3E8, 4},
    {0x2E8, 3},
}};

// COM1..COM4 at their standard addresses, nothing plugged in.
std::array<ComPort, COM_PORT_COUNT> make_standard_ports()
{
    std::array<ComPort, COM_PORT_COUNT> ports;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        ports[i].base = STANDARD_PORTS[i].base;
        ports[i].irq = STANDARD_PORTS[i].irq;
    }
    return ports;
}

void map_ports();

// Never destroyed: lines are closed by com_ports_release, not at static
// destruction, whose order against the host wait's registry is unknown.
std::array<ComPort, COM_PORT_COUNT>& com_ports =
    *new std::array<ComPort, COM_PORT_COUNT>(make_standard_ports());
// The line of each port whose owner is the FOSSIL, null for the others: the
// FOSSIL asks for its line on every call.
std::array<HostLine*, COM_PORT_COUNT> fossil_lines{};
[[maybe_unused]] const bool ports_on_bus = (map_ports(), true);

// COM 1..4.
bool valid_com_number(int com_number)
{
    return com_number >= 1 && com_number <= COM_PORT_COUNT;
}

// The DEVICEn value, or the standard serial device.
std::string device_of(const ComPort& port, int index)
{
    return port.device.empty() ? "/dev/ttyS" + std::to_string(index) : port.device;
}

// A line that cannot be opened, on the local screen; without a terminal to
// show that screen, on standard error too.
void report_failed_line(int index, const std::string& failure)
{
    console_report_line("COM" + std::to_string(index + 1) + " line not opened: " + failure);
}

// Opens the line once; a failure is reported.
HostLine* open_line(int index)
{
    ComPort& port = com_ports[index];
    if (port.state == LineState::UNTRIED) {
        std::string failure;
        port.line = open_host_line(device_of(port, index), port.socket_mode, failure);
        port.state = port.line ? LineState::OPEN : LineState::FAILED;
        if (!port.line)
            report_failed_line(index, failure);
    }
    return port.line.get();
}

// The UART's output drives its IRQ line as it stands now.
void update_irq(const ComPort& port)
{
    pic_drive(port.uart.irq_driver, port.uart.interrupt_output);
}

// The UART lets go of its IRQ line, before it is replaced or rewired.
void lower_irq(ComPort& port)
{
    pic_drive(port.uart.irq_driver, false);
}

// The line has news for its UART: taken in, and the handler runs.
void on_uart_line_event(int index)
{
    uart_model_line_event(com_ports[index].uart);
    deliver_interrupts();
}

// The UART takes the line the first time it is touched.
void attach_to_uart(int index)
{
    ComPort& port = com_ports[index];
    HostLine* line = open_line(index);
    if (line == nullptr)
        return;
    port.owner = LineOwner::UART;
    line->set_listener([index] { on_uart_line_event(index); });
    uart_model_attach(port.uart, line);
}

// The index of a port of the array.
int index_of(const ComPort& port)
{
    return static_cast<int>(&port - com_ports.data());
}

// An access to a UART without a line: it takes its line the first time.
void uart_unplugged_access(void* context)
{
    ComPort& port = *static_cast<ComPort*>(context);
    if (port.owner == LineOwner::NONE && port.state != LineState::FAILED)
        attach_to_uart(index_of(port));
}

// Puts every UART on the bus at its base, driving its IRQ line with a bit
// of its own; at a shared address the lower COM number answers, as it
// attaches first.
void map_ports()
{
    for (ComPort& port : com_ports)
        port_bus_detach(&port.uart);
    for (ComPort& port : com_ports) {
        IrqDriver driver = pic_driver(port.irq, static_cast<std::uint8_t>(1u << index_of(port)));
        if (port.uart.irq_driver.irq != driver.irq || port.uart.irq_driver.bit != driver.bit) {
            lower_irq(port);
            port.uart.irq_driver = driver;
            update_irq(port);
        }
        port.uart.unplugged_access = uart_unplugged_access;
        port.uart.context = &port;
        port_bus_attach(port.base, UART_REGISTER_COUNT, uart_model_port_device(port.uart));
    }
}

// The COM port whose UART answers at an address, or -1.
int port_at(std::uint16_t address)
{
    for (int i = 0; i < COM_PORT_COUNT; ++i)
        if (address >= com_ports[i].base && address < com_ports[i].base + UART_REGISTER_COUNT)
            return i;
    return -1;
}

// Unplugs and closes the line of a port.
void close_line(ComPort& port)
{
    if (port.owner == LineOwner::UART)
        uart_model_attach(port.uart, nullptr);
    fossil_lines[index_of(port)] = nullptr;
    port.line.reset();
    port.state = LineState::UNTRIED;
    port.owner = LineOwner::NONE;
    update_irq(port);
}

}  // namespace

// Wires COM n anew.
void com_ports_wire(int com_number, std::uint16_t base, std::uint8_t irq, const std::string& device,
                    SocketMode socket_mode)
{
    if (!valid_com_number(com_number))
        return;
    ComPort& port = com_ports[com_number - 1];
    if (port.base == base && port.irq == irq && port.device == device &&
        port.socket_mode == socket_mode && port.state != LineState::RELEASED)
        return;
    close_line(port);
    lower_irq(port);
    port.uart = UartModel{};
    port.base = base;
    port.irq = irq;
    port.device = device;
    port.socket_mode = socket_mode;
    map_ports();
}

// The PC as it left the factory.
void com_ports_reset()
{
    com_ports_release();
    for (ComPort& port : com_ports)
        lower_irq(port);
    com_ports = make_standard_ports();
    map_ports();
}

// The PC after the BIOS.
void pc_reset()
{
    com_ports_reset();
    pic_reset();
    port_bus_reset();
}

// Every line flushed and closed; an open one leaves its stand-in behind, and
// so does one that could not be opened, which is never tried again.
void com_ports_release()
{
    for (ComPort& port : com_ports) {
        bool was_open = port.state == LineState::OPEN;
        bool carrier = was_open && port.line->carrier();
        bool tried = was_open || port.state == LineState::FAILED;
        close_line(port);
        if (tried) {
            port.line = std::make_unique<ReleasedLine>(carrier);
            port.state = LineState::RELEASED;
        }
    }
}

// A UART register read.
std::optional<std::uint8_t> com_ports_read(std::uint16_t address)
{
    int index = port_at(address);
    if (index < 0)
        return std::nullopt;
    ComPort& port = com_ports[index];
    return uart_model_read(port.uart, address - port.base);
}

// A UART register write.
bool com_ports_write(std::uint16_t address, std::uint8_t value)
{
    int index = port_at(address);
    if (index < 0)
        return false;
    ComPort& port = com_ports[index];
    uart_model_write(port.uart, address - port.base, value);
    return true;
}

// The FOSSIL takes the line of the port at index from the UART, opening it
// first. Kept out of line: the FOSSIL asks for its line on every call.
[[gnu::noinline]] HostLine* take_line_for_fossil(int index)
{
    ComPort& port = com_ports[index];
    HostLine* line = open_line(index);
    if (line == nullptr)
        return nullptr;
    if (port.owner == LineOwner::UART)
        uart_model_attach(port.uart, nullptr);
    port.owner = LineOwner::FOSSIL;
    fossil_lines[index] = line;
    line->set_listener({});
    update_irq(port);
    return line;
}

// The FOSSIL's line of COM n.
HostLine* com_ports_fossil_line(int com_number)
{
    if (!valid_com_number(com_number))
        return nullptr;
    HostLine* line = fossil_lines[com_number - 1];
    return line != nullptr ? line : take_line_for_fossil(com_number - 1);
}

// The FOSSIL's locked rate for COM n.
void com_ports_lock_rate(int com_number, std::uint32_t bits_per_second)
{
    if (valid_com_number(com_number))
        com_ports[com_number - 1].locked_rate = bits_per_second;
}

// The locked rate of COM n, 0 when none.
std::uint32_t com_ports_locked_rate(int com_number)
{
    return valid_com_number(com_number) ? com_ports[com_number - 1].locked_rate : 0;
}

// A test's line in COM n.
void com_ports_use_line(int com_number, std::unique_ptr<HostLine> line)
{
    if (!valid_com_number(com_number))
        return;
    ComPort& port = com_ports[com_number - 1];
    close_line(port);
    port.line = std::move(line);
    port.state = port.line ? LineState::OPEN : LineState::FAILED;
}

// COM n's UART.
const UartModel& com_ports_uart(int com_number)
{
    return com_ports[valid_com_number(com_number) ? com_number - 1 : 0].uart;
}
