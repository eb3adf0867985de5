// The software interrupt dispatcher: a table by interrupt number, each
// entry answering as the emulated PC's BIOS, DOS or FOSSIL would. Every
// function not listed leaves the registers alone, as an absent service does.
// INT 14h reaches the FOSSIL inline from the header without the table, and
// the test hook is a flag there, so that neither costs the door's four FOSSIL
// calls of every byte a look-up.
#include "platform/pc/software_interrupts.h"

#include <array>
#include <utility>

#include "platform/console/console.h"
#include "platform/pc/fossil_model.h"
#include "platform/host/clock.h"

namespace {

// A given-up time slice waits this long at most while the program has named
// no deadline of its own (see time_slice_wait); input ends it at once.
constexpr unsigned TIME_SLICE_MS = 20;

constexpr std::uint8_t VIDEO_SET_CURSOR_SHAPE = 0x01;
constexpr std::uint8_t VIDEO_ALTERNATE_SELECT = 0x12;
constexpr std::uint8_t VIDEO_EGA_INFORMATION = 0x10;
constexpr std::uint8_t EGA_COLOUR_DISPLAY = 0x00;
constexpr std::uint8_t EGA_MEMORY_256K = 0x03;
constexpr std::uint16_t VIDEO_FONT_INFORMATION = 0x1130;
constexpr std::uint16_t VGA_CHARACTER_HEIGHT = 16;

constexpr std::uint16_t EQUIPMENT_COLOUR_80X25 = 0x0020;

constexpr std::uint8_t DOS_GET_VERSION = 0x30;
constexpr std::uint16_t DOS_TRUE_VERSION = 0x3306;
constexpr std::uint16_t DOS_SET_DATE_DESQVIEW_CHECK = 0x2B01;
constexpr std::uint8_t DOS_MAJOR_VERSION = 5;
constexpr std::uint8_t DOS_MINOR_VERSION = 0;
constexpr std::uint8_t DOS_INVALID_DATE = 0xFF;

constexpr std::uint16_t WINDOWS_INSTALLATION_CHECK = 0x1600;
constexpr std::uint16_t RELEASE_TIME_SLICE = 0x1680;
constexpr std::uint8_t WINDOWS_ABSENT = 0x00;
constexpr std::uint8_t TIME_SLICE_RELEASED = 0x00;

std::function<bool(std::uint8_t, Registers&)> interrupt_hook;

// INT 10h: cursor shape, and the answers of a VGA colour adapter.
void video_services(Registers& registers)
{
    if (registers.ah() == VIDEO_SET_CURSOR_SHAPE) {
        console_set_cursor_shape(registers.ch(), registers.cl());
    } else if (registers.ah() == VIDEO_ALTERNATE_SELECT && registers.bl() == VIDEO_EGA_INFORMATION) {
        registers.set_bh(EGA_COLOUR_DISPLAY);
        registers.set_bl(EGA_MEMORY_256K);
    } else if (registers.ax == VIDEO_FONT_INFORMATION) {
        registers.cx = VGA_CHARACTER_HEIGHT;
    }
}

// INT 11h: the equipment list of a colour 80 x 25 PC.
void equipment_list(Registers& registers)
{
    registers.ax = EQUIPMENT_COLOUR_80X25;
}

// INT 15h: no DESQview, so its API calls do nothing.
void system_services(Registers&) {}

// INT 21h: DOS 5.00, true version 5.00, and no DESQview behind set-date.
void dos_services(Registers& registers)
{
    if (registers.ah() == DOS_GET_VERSION) {
        registers.ax = Registers::word(DOS_MINOR_VERSION, DOS_MAJOR_VERSION);
    } else if (registers.ax == DOS_TRUE_VERSION) {
        registers.bx = Registers::word(DOS_MINOR_VERSION, DOS_MAJOR_VERSION);
        registers.dx = 0;
    } else if (registers.ax == DOS_SET_DATE_DESQVIEW_CHECK) {
        registers.set_al(DOS_INVALID_DATE);
    }
}

// INT 28h: the idle call gives the time to the host.
void dos_idle(Registers&)
{
    time_slice_wait(TIME_SLICE_MS);
}

// INT 2Fh: no Windows; releasing the time slice waits on the host.
void multiplex(Registers& registers)
{
    if (registers.ax == WINDOWS_INSTALLATION_CHECK) {
        registers.set_al(WINDOWS_ABSENT);
    } else if (registers.ax == RELEASE_TIME_SLICE) {
        time_slice_wait(TIME_SLICE_MS);
        registers.set_al(TIME_SLICE_RELEASED);
    }
}

using InterruptService = void (*)(Registers&);

// The services by interrupt number; an empty entry is an absent service.
constexpr std::array<InterruptService, 256> INTERRUPT_SERVICES = [] {
    std::array<InterruptService, 256> services{};
    services[0x10] = video_services;
    services[0x11] = equipment_list;
    services[FOSSIL_INTERRUPT] = fossil_model_interrupt;
    services[0x15] = system_services;
    services[0x21] = dos_services;
    services[0x28] = dos_idle;
    services[0x2F] = multiplex;
    return services;
}();

}  // namespace

bool software_interrupt_hooked = false;

// The services' answer; an empty entry is an absent service.
void serve_interrupt(std::uint8_t number, Registers& registers)
{
    if (InterruptService service = INTERRUPT_SERVICES[number])
        service(registers);
}

// The test hook first, then the services unless it answered.
void serve_hooked_interrupt(std::uint8_t number, Registers& registers)
{
    if (!interrupt_hook(number, registers))
        serve_interrupt(number, registers);
}

// Puts a test's hook in front of the services.
void set_software_interrupt_hook(std::function<bool(std::uint8_t, Registers&)> hook)
{
    interrupt_hook = std::move(hook);
    software_interrupt_hooked = static_cast<bool>(interrupt_hook);
}
